# How the program is linked: statically where the linker can, and then
# position independent where the C library and the C++ runtime are built
# for it, so that even the static program is loaded at a random address;
# hardened with every measure the toolchain has (hardening.cmake). The
# policy is decided once, here, for the program and every stage library
# linked into it.
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

# QUADRATO_LINK: "static-pie", "static" or "dynamic".
set(QUADRATO_LINK dynamic)
# How a static-pie program is linked: CMake's own options for a
# position-independent executable, which build-log checks look for, then
# -static-pie, which the compiler driver takes over them as its last word.
set(QUADRATO_STATIC_PIE_OPTIONS ${CMAKE_CXX_LINK_OPTIONS_PIE} -static-pie)
if(QUADRATO_STATIC AND NOT MSVC)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -static QUADRATO_CAN_LINK_STATIC)
  # Position independence is ELF's; a PE program is relocatable anyway,
  # and mingw-w64 takes -static-pie only to link dynamically.
  if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
    quadrato_check_static_pie()
  endif()
  if(QUADRATO_CAN_LINK_STATIC_PIE)
    set(QUADRATO_LINK static-pie)
  elseif(QUADRATO_CAN_LINK_STATIC)
    set(QUADRATO_LINK static)
  endif()
endif()
# The sanitizers bring their own checks, which fortified calls would hide.
set(QUADRATO_HARDENED OFF)
if(QUADRATO_HARDEN AND NOT QUADRATO_SANITIZE AND NOT QUADRATO_FUZZ)
  set(QUADRATO_HARDENED ON)
endif()

# Every target position independent, unless the program is a plain static
# one: each executable as CMake's check found it (POSITION_INDEPENDENT_CODE,
# for the whole build from here on: the tests, the fuzz targets, the
# benchmarks and a GoogleTest built here too), each other library as
# position-independent code. The stage libraries, and a static-pie program,
# take theirs from quadrato_compile_for_program.
if(NOT QUADRATO_LINK STREQUAL "static")
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()

# Compiles `target`, the program or a stage library linked into it, by that
# policy, and hardens it. A stage library is compiled as the executable it
# goes into, not as the shared library that the property would make of it
# (-fPIC), and so is a static-pie program, whose property's -pie, put after
# every link option of its own, would undo -static-pie. The property is
# taken away, not turned off, which would add -no-pie.
function(quadrato_compile_for_program target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT QUADRATO_LINK STREQUAL "static-pie")
    # The property's, as every other executable.
  elseif(CMAKE_POSITION_INDEPENDENT_CODE)
    set_property(TARGET ${target} PROPERTY POSITION_INDEPENDENT_CODE)
    target_compile_options(${target} PRIVATE ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  endif()
  if(QUADRATO_HARDENED)
    quadrato_harden(${target})
  endif()
endfunction()

# Links `program` by that policy.
function(quadrato_link_program program)
  quadrato_compile_for_program(${program})
  if(QUADRATO_LINK STREQUAL "static-pie")
    target_link_options(${program} PRIVATE ${QUADRATO_STATIC_PIE_OPTIONS})
    # Packed, the relocations the program applies to itself at start
    # take a few hundred bytes instead of a hundred kilobytes to read.
    if(QUADRATO_STATIC_PIE_PACKS_RELOCATIONS)
      target_link_options(${program} PRIVATE LINKER:-z,pack-relative-relocs)
    endif()
  elseif(QUADRATO_LINK STREQUAL "static")
    target_link_options(${program} PRIVATE -static)
  endif()
endfunction()
