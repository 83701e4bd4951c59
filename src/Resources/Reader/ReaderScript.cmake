# The reader script at ":/Reader.js": the page-extraction library that tools/setup.sh installs
# from npm, then our modules, in one function scope. Nothing of the library is kept in the
# repository; the build takes it from tools/reader-script/node_modules.
include(${CMAKE_CURRENT_LIST_DIR}/AddBundledScript.cmake)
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
add_bundled_script(quenlark_core Reader ${readability_script} ${reader_modules})
