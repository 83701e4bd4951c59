# The reader script at ":/Reader.js": the page-extraction library that tools/setup.sh installs
# from npm, then our modules, in one function scope. Nothing of the library is kept in the
# repository; the build takes it from tools/reader-script/node_modules.
set(readability_script
  ${PROJECT_SOURCE_DIR}/tools/reader-script/node_modules/@mozilla/readability/Readability.js)
if(NOT EXISTS ${readability_script})
  message(FATAL_ERROR "The reader script's library is missing: run tools/setup.sh first.")
endif()
# Order matters: each module uses only those before it.
set(reader_modules WordSet TextAnchor ReaderSanitizer DocumentTree LeadImage PageExtraction
  ArticlePreparation ReaderScript)
list(TRANSFORM reader_modules PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/)
list(TRANSFORM reader_modules APPEND .js)
set(reader_script_parts ${readability_script} ${reader_modules})
set(reader_script ${CMAKE_CURRENT_BINARY_DIR}/Reader.js)
string(REPLACE ";" "|" reader_script_list "${reader_script_parts}")
add_custom_command(OUTPUT ${reader_script}
  COMMAND ${CMAKE_COMMAND} -DOUTPUT=${reader_script} "-DINPUTS=${reader_script_list}"
    -P ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/BundleScript.cmake
  DEPENDS ${reader_script_parts} ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/BundleScript.cmake
  COMMENT "Bundling the reader script" VERBATIM)
qt_add_resources(quenlark_core "reader_script" PREFIX "/" BASE ${CMAKE_CURRENT_BINARY_DIR}
  FILES ${reader_script})
