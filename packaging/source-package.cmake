# Read by cpack for each package it makes. For the source tarball
# (package_source) it gathers the files git tracks, and only those, into a
# scratch tree that is packed instead of the source folder, so that no
# build folder, earlier tarball or stray file gets in. Outside a git work
# tree the source folder is packed, less the ignore patterns.
if(NOT CPACK_SOURCE_INSTALLED_DIRECTORIES)
  return()
endif()
find_program(QUADRATO_GIT git)
if(NOT QUADRATO_GIT)
  return()
endif()
# The source folder must be the top of its own work tree, not a copy inside
# another one's ignored build folder.
execute_process(COMMAND "${QUADRATO_GIT}" rev-parse --show-prefix
                WORKING_DIRECTORY "${CPACK_QUADRATO_SOURCE_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE prefix ERROR_QUIET
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0 OR NOT prefix STREQUAL "")
  return()
endif()
execute_process(COMMAND "${QUADRATO_GIT}" -c core.quotePath=false ls-files
                WORKING_DIRECTORY "${CPACK_QUADRATO_SOURCE_DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE tracked ERROR_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "git ls-files failed in ${CPACK_QUADRATO_SOURCE_DIR}")
endif()

set(tree "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/tracked-files")
file(REMOVE_RECURSE "${tree}")
string(REGEX REPLACE "\n$" "" tracked "${tracked}")
string(REPLACE "\n" ";" tracked "${tracked}")
foreach(file IN LISTS tracked)
  # A tracked file deleted from the work tree is not there to pack.
  if(NOT EXISTS "${CPACK_QUADRATO_SOURCE_DIR}/${file}")
    continue()
  endif()
  get_filename_component(folder "${tree}/${file}" DIRECTORY)
  file(COPY "${CPACK_QUADRATO_SOURCE_DIR}/${file}" DESTINATION "${folder}")
endforeach()
set(CPACK_INSTALLED_DIRECTORIES "${tree};/")
# The scratch tree lies in a build folder, which the patterns would drop.
set(CPACK_IGNORE_FILES "")
