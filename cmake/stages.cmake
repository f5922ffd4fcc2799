# The pipeline's stages, each a folder with its CMakeLists.txt: a static
# library of its sources, whose folder holds its public headers, and a
# program of its unit tests beside them.

# The stage library `name` of the sources given, compiled as the program
# is (linking.cmake), since the program links it.
function(quadrato_stage name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quadrato_warnings)
  quadrato_compile_for_program(${name})
endfunction()

# The unit tests `name` of a stage, from its SOURCES, linked with its
# LIBRARIES, where the build has tests. Each case is a test of ctest's,
# labelled "unit"; under an emulator (Wine), the whole program is one
# test, for one start of it.
function(quadrato_unit_tests name)
  cmake_parse_arguments(PARSE_ARGV 1 TESTS "" "" "SOURCES;LIBRARIES")
  if(NOT QUADRATO_TESTS)
    return()
  endif()
  add_executable(${name} ${TESTS_SOURCES})
  target_link_libraries(${name} PRIVATE ${TESTS_LIBRARIES} quadrato_warnings
                                        quadrato_test_vocabulary ${QUADRATO_GTEST_MAIN})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS unit)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES LABELS unit)
  endif()
endfunction()
