# Run after a test program is built: writes the ctest file that runs each of its suites as one
# test, in a process of its own. A process per suite instead of per case: loading the
# program's libraries costs more than most cases.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}${errors}")
endif()
set(tests "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites stand at the start of a line ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
  # their cases indented below them.
  if(line MATCHES "^([^ ]+)\\.")
    set(name "${AREA}:${CMAKE_MATCH_1}")
    string(APPEND tests
      "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${CMAKE_MATCH_1}.*]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} LABELS ${AREA})\n")
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
