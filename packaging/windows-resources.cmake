# The Windows program's resources: a version resource, which Explorer's
# Details tab shows, and an application manifest, from templates in
# packaging/ configured with project()'s version and LICENSE's copyright
# line. Included from the top-level CMakeLists.txt before the stages, so
# that the resource compiler's language (RC: windres with mingw-w64, rc
# with MSVC, as CMake finds it) is there for every folder.
if(WIN32)
  enable_language(RC)
endif()

# Gives the executable `program`, on Windows, its version resource and its
# manifest: embedded by the linker where CMake's link rule takes manifests
# (MSVC's link and mt, lld-link), merged with the linker's own; by the
# resource script otherwise (windres).
function(quadrato_windows_resources program)
  if(NOT WIN32)
    return()
  endif()
  set(license ${PROJECT_SOURCE_DIR}/LICENSE)
  file(STRINGS ${license} QUADRATO_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
  if(NOT QUADRATO_COPYRIGHT MATCHES "^Copyright \\([Cc]\\) [0-9]+ (.+)$")
    message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDER\"")
  endif()
  set(QUADRATO_COPYRIGHT_HOLDER ${CMAKE_MATCH_1})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${license})
  # The four numbers that a version resource and a manifest's identity hold.
  set(numbers)
  foreach(part MAJOR MINOR PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN numbers "," QUADRATO_VERSION_NUMBERS)
  list(JOIN numbers "." QUADRATO_VERSION_DOTTED)

  set(folder ${PROJECT_BINARY_DIR}/packaging)
  set(manifest ${folder}/quadrato.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/quadrato.manifest.in ${manifest} @ONLY)
  set(QUADRATO_MANIFEST_RESOURCE "")
  if(CMAKE_CXX_LINK_EXECUTABLE MATCHES "<MANIFESTS>")
    target_sources(${program} PRIVATE ${manifest})
  else()
    set(QUADRATO_MANIFEST_RESOURCE
        "CREATEPROCESS_MANIFEST_RESOURCE_ID RT_MANIFEST \"${manifest}\"")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/packaging/quadrato.rc.in ${folder}/quadrato.rc @ONLY)
  target_sources(${program} PRIVATE ${folder}/quadrato.rc)
  # The script names the manifest, which no dependency scan of it finds.
  set_source_files_properties(${folder}/quadrato.rc PROPERTIES OBJECT_DEPENDS ${manifest})
endfunction()
