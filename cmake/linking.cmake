# How the program is linked: statically where the linker can, and then
# position independent where the C library and the C++ runtime are built
# for it, so that even the static program is loaded at a random address;
# hardened with every measure the toolchain has (hardening.cmake). The
# policy is decided once, here, for the program and every stage library
# linked into it.
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

# QUADRATO_LINK: "static-pie", "static" or "dynamic".
set(QUADRATO_LINK dynamic)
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

# Compiles `target`, the program or a library linked into it, by that
# policy: position independent unless the program is a plain static one
# (not POSITION_INDEPENDENT_CODE, whose -pie would undo -static-pie, and
# which on a library means -fPIC), and hardened.
function(quadrato_compile_for_program target)
  if(NOT QUADRATO_LINK STREQUAL "static" AND NOT MSVC)
    target_compile_options(${target} PRIVATE -fPIE)
  endif()
  if(QUADRATO_HARDENED)
    quadrato_harden(${target})
  endif()
endfunction()

# Links `program` by that policy.
function(quadrato_link_program program)
  quadrato_compile_for_program(${program})
  if(QUADRATO_LINK STREQUAL "static-pie")
    target_link_options(${program} PRIVATE -static-pie)
    # Packed, the relocations the program applies to itself at start
    # take a few hundred bytes instead of a hundred kilobytes to read.
    if(QUADRATO_STATIC_PIE_PACKS_RELOCATIONS)
      target_link_options(${program} PRIVATE LINKER:-z,pack-relative-relocs)
    endif()
  elseif(QUADRATO_LINK STREQUAL "static")
    target_link_options(${program} PRIVATE -static)
  else()
    set_target_properties(${program} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
endfunction()
