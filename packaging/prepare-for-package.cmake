# Run at install time. When packaging (QUADRATO_PACKAGING, set by cpack),
# the man pages and the changelog are compressed with gzip -9n, which
# stores no name and no time, so that the package is the same from one
# build to the next; and an ELF program loses its .comment and .note
# sections, which only name the tools that built it, as Debian's own
# packaging strips them. A plain install leaves everything as it is.
if(NOT QUADRATO_PACKAGING)
  return()
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

file(GLOB_RECURSE pages "${root}/${QUADRATO_MAN_DIR}/*.1")
foreach(file IN LISTS pages ITEMS "${root}/${QUADRATO_DOC_DIR}/changelog")
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
endforeach()

set(program "${root}/${QUADRATO_PROGRAM}")
file(READ "${program}" magic LIMIT 4 HEX)
if(magic STREQUAL "7f454c46" AND QUADRATO_STRIP)
  execute_process(COMMAND "${QUADRATO_STRIP}" --remove-section=.comment --remove-section=.note
                          "${program}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${QUADRATO_STRIP} failed on ${program}")
  endif()
endif()
