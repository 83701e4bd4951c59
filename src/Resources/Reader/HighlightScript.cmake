# The highlights script of Web mode at ":/Highlights.js": the passage anchoring it shares with
# the reader script, then its own module, in one function scope.
include(${CMAKE_CURRENT_LIST_DIR}/AddBundledScript.cmake)
set(highlight_modules TextAnchor Highlights)
list(TRANSFORM highlight_modules PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/)
list(TRANSFORM highlight_modules APPEND .js)
add_bundled_script(quenlark_ui Highlights ${highlight_modules})
