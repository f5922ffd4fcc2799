# Installation and packages: `cmake --install` puts the program, its man
# pages (English, and the Italian translation), the README, the licence and
# the changelog in place. The Debian package is built from debian/ by
# debhelper, from the source tarball that git archive makes; cpack makes,
# for the Windows build, a zip for its users. Included from the top-level
# CMakeLists.txt.

include(GNUInstallDirs)

# A distribution's package installs the copyright and changelog its own
# way, and leaves out the README, which is about building from source.
option(QUADRATO_INSTALL_DOCS "Install the README, the licence and the changelog" ON)

if(WIN32)
  # A zip to unpack anywhere: the program, a readme for its users and the
  # licence, both with the CRLF line ends that every Windows editor shows.
  install(TARGETS quadrato RUNTIME DESTINATION .)
  configure_file(packaging/windows-readme.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(LICENSE LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt ${CMAKE_CURRENT_BINARY_DIR}/LICENSE.txt
          DESTINATION .)
else()
  install(TARGETS quadrato RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The Unicode version of the line editor's tables, as the manual names it.
  file(STRINGS ${PROJECT_SOURCE_DIR}/editor/unicode_tables.cpp unicode_line
       REGEX "unicodeVersion = ")
  string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" UNICODE_VERSION "${unicode_line}")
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

  if(QUADRATO_INSTALL_DOCS)
    install(FILES README.md debian/copyright debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

# cpack makes the Windows zip only: elsewhere its source tarball would be
# of the whole folder, build folders and all, beside git archive's.
if(WIN32)
  set(CPACK_PACKAGE_NAME quadrato)
  set(CPACK_PACKAGE_VENDOR quadrato)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
  set(CPACK_STRIP_FILES ON)
  include(CPack)
endif()
