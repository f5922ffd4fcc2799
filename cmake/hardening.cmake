# The program's hardening, each measure where the toolchain has it (checked
# here, not assumed from the compiler's name), as Debian builds its own
# programs: the stack protector, fortified C library calls in optimised
# builds, format strings checked, and relocations made read-only and bound
# at start; position independence is the linking's part (linking.cmake).
# MSVC's defaults (/GS, /DYNAMICBASE) already cover what applies to it.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)
include(CheckPIESupported)

if(NOT MSVC)
  check_cxx_compiler_flag(-fstack-protector-strong QUADRATO_HAVE_STACK_PROTECTOR)
  # The format check stands only on -Wformat.
  set(CMAKE_REQUIRED_FLAGS -Wformat)
  check_cxx_compiler_flag(-Werror=format-security QUADRATO_HAVE_FORMAT_SECURITY)
  unset(CMAKE_REQUIRED_FLAGS)
  check_linker_flag(CXX LINKER:-z,relro QUADRATO_HAVE_RELRO)
  check_linker_flag(CXX LINKER:-z,now QUADRATO_HAVE_BIND_NOW)
  # Fortified calls need the C library's checking variants, which this
  # program links against; a level given by the user or the compiler's own
  # default is left as it is.
  set(CMAKE_REQUIRED_FLAGS "-O2 -D_FORTIFY_SOURCE=2")
  check_cxx_source_compiles([[
#include <cstdio>
#include <cstring>
int main(int argc, char**) {
  char text[8];
  std::snprintf(text, sizeof text, "%d", argc);
  char copy[8];
  std::memcpy(copy, text, sizeof copy);
  return copy[0] == '1' ? 0 : 1;
}]] QUADRATO_HAVE_FORTIFY)
  unset(CMAKE_REQUIRED_FLAGS)
  check_cxx_source_compiles([[
#ifdef _FORTIFY_SOURCE
#error "already set"
#endif
int main() { return 0; }]] QUADRATO_FORTIFY_UNSET)
endif()
check_pie_supported(OUTPUT_VARIABLE QUADRATO_PIE_OUTPUT LANGUAGES CXX)

# Whether a C++ program links as a static position-independent executable,
# which needs a C library and a C++ runtime built for it; and, where the
# program can be run here, whether it still runs with its relocations
# packed (DT_RELR), which the C library's start-up code must know.
function(quadrato_check_static_pie)
  include(CheckCXXSourceRuns)
  set(CMAKE_REQUIRED_FLAGS ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
  set(CMAKE_REQUIRED_LINK_OPTIONS ${QUADRATO_STATIC_PIE_OPTIONS})
  check_cxx_source_compiles([[
#include <iostream>
int main() { std::cout << 1.5; }]] QUADRATO_CAN_LINK_STATIC_PIE)
  if(QUADRATO_CAN_LINK_STATIC_PIE AND NOT CMAKE_CROSSCOMPILING)
    set(CMAKE_REQUIRED_LINK_OPTIONS ${QUADRATO_STATIC_PIE_OPTIONS} LINKER:-z,pack-relative-relocs)
    # Virtual calls and a table of pointers: both wrong if a relocation
    # was not applied.
    check_cxx_source_runs([[
#include <iostream>
struct Shape {
  virtual ~Shape() = default;
  virtual int sides() const { return 0; }
};
struct Square : Shape {
  int sides() const override { return 4; }
};
const char* const names[] = {"lato", "area"};
int main() {
  const Square square;
  const Shape& shape = square;
  std::cout << names[1] << shape.sides();
  return shape.sides() == 4 && names[1][0] == 'a' ? 0 : 1;
}]] QUADRATO_STATIC_PIE_PACKS_RELOCATIONS)
  endif()
endfunction()

# Applies every measure the toolchain has to `target`; the compiler's to its
# C++ sources alone, not to a resource script beside them.
function(quadrato_harden target)
  if(QUADRATO_HAVE_STACK_PROTECTOR)
    # At the link too, where a C library without the protector's runtime
    # (mingw-w64) gets it added: of everything that links the target.
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fstack-protector-strong>)
    target_link_options(${target} PUBLIC -fstack-protector-strong)
  endif()
  if(QUADRATO_HAVE_FORMAT_SECURITY)
    # A format string that is not a literal, with nothing to format: an
    # error whatever the other warnings, since text it is given could then
    # read or write the stack.
    target_compile_options(${target} PRIVATE
                           "$<$<COMPILE_LANGUAGE:CXX>:-Wformat;-Werror=format-security>")
  endif()
  if(QUADRATO_HAVE_FORTIFY AND QUADRATO_FORTIFY_UNSET)
    # Fortification works only where the compiler optimises.
    target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  endif()
  if(QUADRATO_HAVE_RELRO)
    target_link_options(${target} PRIVATE LINKER:-z,relro)
  endif()
  if(QUADRATO_HAVE_BIND_NOW)
    target_link_options(${target} PRIVATE LINKER:-z,now)
  endif()
endfunction()
