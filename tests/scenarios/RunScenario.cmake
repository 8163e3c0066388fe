# Runs one scenario through the runner and compares what it prints with the expected output.
#   -DSIM=<runner> -DSCENARIO=<file.scn> -DEXPECTED=<file.expected> -DACTUAL=<where to keep the output>
# A scenario that must fail has a file.code beside it with the exit code; its .expected then holds a text
# the error line must contain.
execute_process(COMMAND ${SIM} ${SCENARIO}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
get_filename_component(dir ${SCENARIO} DIRECTORY)
get_filename_component(name ${SCENARIO} NAME_WE)
set(want_code 0)
if(EXISTS ${dir}/${name}.code)
  file(STRINGS ${dir}/${name}.code want_code LIMIT_COUNT 1)
endif()
file(READ ${EXPECTED} want)
file(WRITE ${ACTUAL} "${out}")
if(NOT code EQUAL want_code)
  message(FATAL_ERROR "${name}: exit code ${code}, expected ${want_code}\nstderr:\n${err}")
endif()
if(want_code EQUAL 0)
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "${name}: output differs from ${EXPECTED} (actual output kept in ${ACTUAL})\n"
                        "--- actual ---\n${out}")
  endif()
else()
  string(STRIP "${want}" want)
  string(FIND "${err}" "${want}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${name}: error output lacks '${want}'\nstderr:\n${err}")
  endif()
endif()
