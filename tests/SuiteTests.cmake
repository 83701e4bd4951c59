# Run after a test program is built: writes the ctest file that runs each of its suites as one
# test, in a process of its own. A process per suite instead of per case: loading the
# program's libraries costs more than most cases.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${listing}${errors}")
endif()
set(tests "")
string(REPLACE "," ";" web_engine_suites "${WEB_ENGINE_SUITES}")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # Suites stand at the start of a line ("Suite." or "Prefix/Suite.  # TypeParam = ..."),
  # their cases indented below them.
  if(line MATCHES "^([^ ]+)\\.")
    set(name "${AREA}:${CMAKE_MATCH_1}")
    string(APPEND tests
      "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${CMAKE_MATCH_1}.*]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES TIMEOUT ${TIMEOUT} LABELS ${AREA})\n")
    # QtWebEngine frees its pages' adapters with a size that is not their allocation's, which
    # AddressSanitizer reports and cannot be told to pass by library: the suites that make and
    # drop web pages have that one check off.
    list(FIND web_engine_suites "${name}" web_engine)
    if(web_engine GREATER -1)
      string(APPEND tests "set_tests_properties([=[${name}]=] PROPERTIES ENVIRONMENT_MODIFICATION "
        "[=[ASAN_OPTIONS=string_append::new_delete_type_mismatch=0]=])\n")
    endif()
  endif()
endforeach()
file(WRITE "${OUTPUT}" "${tests}")
