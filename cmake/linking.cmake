# How the program is linked: statically where the linker can, and then
# position independent where the C library and the C++ runtime are built
# for it, so that even the static program is loaded at a random address;
# hardened with every measure the toolchain has (hardening.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/hardening.cmake)

# Links `program` and its core library `core` by that policy; sets
# QUADRATO_LINKED_STATICALLY in the caller's scope.
function(quadrato_link_program program core)
  set(static OFF)
  if(QUADRATO_STATIC AND NOT MSVC)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -static QUADRATO_CAN_LINK_STATIC)
    # Position independence is ELF's; a PE program is relocatable anyway,
    # and mingw-w64 takes -static-pie only to link dynamically.
    set(static_pie OFF)
    if(CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
      quadrato_check_static_pie()
      set(static_pie ${QUADRATO_CAN_LINK_STATIC_PIE})
    endif()
    if(static_pie)
      # Not POSITION_INDEPENDENT_CODE: its -pie would undo -static-pie, and
      # on the library it would mean -fPIC.
      target_compile_options(${program} PRIVATE -fPIE)
      target_compile_options(${core} PRIVATE -fPIE)
      target_link_options(${program} PRIVATE -static-pie)
      # Packed, the relocations the program applies to itself at start
      # take a few hundred bytes instead of a hundred kilobytes to read.
      if(QUADRATO_STATIC_PIE_PACKS_RELOCATIONS)
        target_link_options(${program} PRIVATE LINKER:-z,pack-relative-relocs)
      endif()
      set(static ON)
    elseif(QUADRATO_CAN_LINK_STATIC)
      target_link_options(${program} PRIVATE -static)
      set(static ON)
    endif()
  endif()
  if(NOT static)
    set_target_properties(${program} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    if(NOT MSVC)
      target_compile_options(${core} PRIVATE -fPIE)
    endif()
  endif()
  # The sanitizers bring their own checks, which fortified calls would hide.
  if(QUADRATO_HARDEN AND NOT QUADRATO_SANITIZE AND NOT QUADRATO_FUZZ)
    quadrato_harden(${core})
    quadrato_harden(${program})
  endif()
  set(QUADRATO_LINKED_STATICALLY ${static} PARENT_SCOPE)
endfunction()
