# add_bundled_script(TARGET NAME PARTS...): joins the script files PARTS, in order, into
# NAME.js in the build folder with BundleScript.cmake and adds it to TARGET's resources at
# ":/NAME.js".
function(add_bundled_script target name)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${name}.js)
  string(REPLACE ";" "|" parts "${ARGN}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DINPUTS=${parts}"
      -P ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/BundleScript.cmake
    DEPENDS ${ARGN} ${CMAKE_CURRENT_SOURCE_DIR}/Resources/Reader/BundleScript.cmake
    COMMENT "Bundling ${name}.js" VERBATIM)
  qt_add_resources(${target} "${name}_script" PREFIX "/" BASE ${CMAKE_CURRENT_BINARY_DIR} FILES ${output})
endfunction()
