# Installation and packages: `cmake --install` puts the program, its man
# pages (English, and the Italian translation) and the README in place;
# cpack makes a Debian package and a tarball of the same tree, or a zip for
# the Windows build. Included from the top-level CMakeLists.txt.

include(GNUInstallDirs)

if(WIN32)
  # A zip to unpack anywhere: the program and its README side by side.
  install(TARGETS quadrato RUNTIME DESTINATION .)
  install(FILES README.md DESTINATION .)
else()
  install(TARGETS quadrato RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  foreach(language IN ITEMS en it)
    if(language STREQUAL "en")
      set(source quadrato.1.in)
      set(directory man1)
    else()
      set(source quadrato.${language}.1.in)
      set(directory ${language}/man1)
    endif()
    configure_file(packaging/${source} man/${directory}/quadrato.1 @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/man/${directory}/quadrato.1
            DESTINATION ${CMAKE_INSTALL_MANDIR}/${directory})
  endforeach()
  install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
  # Packages carry their man pages compressed, as Debian policy asks
  # (gzip -9n); a plain install leaves them as they are.
  install(CODE "set(QUADRATO_MAN_DIR \"${CMAKE_INSTALL_MANDIR}\")")
  install(SCRIPT packaging/compress-man-pages.cmake)
endif()

set(CPACK_PACKAGE_NAME quadrato)
set(CPACK_PACKAGE_VENDOR quadrato)
set(CPACK_PACKAGE_CONTACT "quadrato developers <quadrato@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive square of the terminal, in Italian")
set(CPACK_PACKAGE_DESCRIPTION
    "quadrato keeps one square and shows its side, area and perimeter on a freshly
cleared screen, with a two-item menu: i to type a new side, e to quit. A
negative side is refused with a message and the bell. Every text is in
Italian. It can also be driven through a pipe by a script.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_CUSTOM_INSTALL_VARIABLES QUADRATO_COMPRESS_MAN_PAGES=ON)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The program is linked statically: it depends on no shared library, and
# the package on no other package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
include(CPack)
