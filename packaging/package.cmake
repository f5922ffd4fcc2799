# Installation and packages: `cmake --install` puts the program, its man
# pages (English, and the Italian translation), the README, the licence and
# the changelog in place; cpack makes a Debian package and a tarball of the
# same tree, or for the Windows build a zip for its users. Included from the
# top-level CMakeLists.txt.

include(GNUInstallDirs)

set(CPACK_PACKAGE_CONTACT "quadrato developers <quadrato@users.noreply.github.com>")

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

  # The licence in Debian's machine-readable copyright format, made from
  # LICENSE so that the two cannot differ: its text indented by one blank,
  # each empty line a lone period.
  file(READ LICENSE licence)
  string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${licence}")
  set(QUADRATO_COPYRIGHT "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]*\n\n" "" licence "${licence}")
  string(STRIP "${licence}" licence)
  string(REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REPLACE "\n" "\n " QUADRATO_LICENSE_TEXT " ${licence}")
  configure_file(packaging/copyright.in copyright @ONLY)
  install(FILES README.md ${CMAKE_CURRENT_BINARY_DIR}/copyright packaging/changelog
          DESTINATION ${CMAKE_INSTALL_DOCDIR})

  # Packages carry their man pages and changelog compressed and the program
  # without the sections it does not run on, as Debian policy asks; a plain
  # install leaves them as they are.
  install(CODE "set(QUADRATO_MAN_DIR \"${CMAKE_INSTALL_MANDIR}\")
                set(QUADRATO_DOC_DIR \"${CMAKE_INSTALL_DOCDIR}\")
                set(QUADRATO_PROGRAM \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:quadrato>\")
                set(QUADRATO_STRIP \"${CMAKE_STRIP}\")")
  install(SCRIPT packaging/prepare-for-package.cmake)
endif()

set(CPACK_PACKAGE_NAME quadrato)
set(CPACK_PACKAGE_VENDOR quadrato)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive square of the terminal, in Italian")
set(CPACK_PACKAGE_DESCRIPTION
    "quadrato keeps one square and shows its side, area and perimeter on a freshly
cleared screen, with a two-item menu: i to type a new side, e to quit. A
negative side is refused with a message and the bell. Every text is in
Italian. It can also be driven through a pipe by a script.")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_CUSTOM_INSTALL_VARIABLES QUADRATO_PACKAGING=ON)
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
# A program linked dynamically depends on the packages of the shared
# libraries it uses, as dpkg-shlibdeps finds them; a static one on none.
if(QUADRATO_LINKED_STATICALLY)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# The source tarball holds the tracked files and nothing else: no build
# folder, no earlier tarball, no .git (see source-package.cmake).
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME quadrato-${PROJECT_VERSION})
# Written without backslashes, which cpack's configuration would read again.
set(CPACK_SOURCE_IGNORE_FILES "/[.]git$" "/[.]git/" "/build[^/]*/" "/[.]cache/" "/__pycache__/"
    "/compile_commands[.]json$")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/source-package.cmake)
set(CPACK_QUADRATO_SOURCE_DIR ${PROJECT_SOURCE_DIR})
include(CPack)
