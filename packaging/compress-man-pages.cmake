# Run at install time: when packaging (QUADRATO_COMPRESS_MAN_PAGES), the
# installed man pages are compressed with gzip -9n, which stores no name
# and no time, so that the package is the same from one build to the next.
if(NOT QUADRATO_COMPRESS_MAN_PAGES)
  return()
endif()
file(GLOB_RECURSE pages "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${QUADRATO_MAN_DIR}/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
