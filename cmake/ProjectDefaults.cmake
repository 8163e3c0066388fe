# Compile settings shared by every target of the project.
add_library(glimmerdeep_defaults INTERFACE)
target_compile_options(glimmerdeep_defaults INTERFACE -Wall -Wextra)
if(GLIMMERDEEP_WERROR)
  target_compile_options(glimmerdeep_defaults INTERFACE -Werror)
endif()
# An optimised build defines NDEBUG, which silences every assert; where the tests run a programmer error must
# stop the program at the line that found it, so the dev presets keep them on.
if(GLIMMERDEEP_ASSERTS)
  target_compile_options(glimmerdeep_defaults INTERFACE -UNDEBUG)
endif()
if(GLIMMERDEEP_SANITIZE)
  target_compile_options(glimmerdeep_defaults INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                        -fno-sanitize-recover=undefined)
  target_link_options(glimmerdeep_defaults INTERFACE -fsanitize=address,undefined)
endif()

find_package(Threads REQUIRED)
target_link_libraries(glimmerdeep_defaults INTERFACE Threads::Threads)

# glimmerdeep_add_test(NAME name SOURCES ... LIBS ...) builds one GoogleTest binary and registers its cases.
function(glimmerdeep_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE glimmerdeep_defaults ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${T_TIMEOUT}
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
endfunction()
