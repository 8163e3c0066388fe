# glimmerdeep_limit_includes(TARGET t ROOT dir FILES file... ALLOW prefix...)
#
# Makes the build refuse an include that crosses a layer. Before `t` is compiled, the quoted includes of
# FILES are followed, file by file; every one that names a file under ROOT must start with one of the ALLOW
# prefixes (paths relative to ROOT, as the includes are written), or the build stops and names it.
# Includes outside ROOT (the engine, the standard library) are not looked at: the target's link line
# already decides those. The check runs again whenever one of FILES changes.
set(GLIMMERDEEP_LIMIT_INCLUDES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

function(glimmerdeep_limit_includes)
  cmake_parse_arguments(L "" "TARGET;ROOT" "FILES;ALLOW" ${ARGN})
  set(files "")
  foreach(file IN LISTS L_FILES)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${L_ROOT} OUTPUT_VARIABLE absolute)
    list(APPEND files ${absolute})
  endforeach()
  # The lists travel to the script joined by '|': a ';' would split them into separate arguments.
  string(REPLACE ";" "|" joinedFiles "${files}")
  string(REPLACE ";" "|" joinedAllow "${L_ALLOW}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${L_TARGET}.includes-checked)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DROOT=${L_ROOT} -DFILES=${joinedFiles} -DALLOW=${joinedAllow} -DTARGET=${L_TARGET}
            -DSTAMP=${stamp} -P ${GLIMMERDEEP_LIMIT_INCLUDES_SCRIPT}
    DEPENDS ${files} ${GLIMMERDEEP_LIMIT_INCLUDES_SCRIPT}
    COMMENT "Checking that ${L_TARGET} includes nothing from the layers above it"
    VERBATIM)
  add_custom_target(${L_TARGET}_include_check DEPENDS ${stamp})
  add_dependencies(${L_TARGET} ${L_TARGET}_include_check)
endfunction()
