# The compiler's warnings for the project's own code, as one target that
# each of its targets links. They always show; only the project's own
# checks (its presets, and so tools/test) stop at them, so that a newer
# compiler's new warning breaks no user's build.
option(QUADRATO_WERROR "Treat compiler warnings as errors" OFF)

# The C++ compiler's alone: a resource script of the same target goes to
# the resource compiler, which takes none of them.
add_library(quadrato_warnings INTERFACE)
if(MSVC)
  set(QUADRATO_WARNING_OPTIONS /W4 $<$<BOOL:${QUADRATO_WERROR}>:/WX>)
else()
  set(QUADRATO_WARNING_OPTIONS -Wall -Wextra -Wpedantic
                               $<$<BOOL:${QUADRATO_WERROR}>:-Werror>)
endif()
target_compile_options(quadrato_warnings INTERFACE "$<$<COMPILE_LANGUAGE:CXX>:${QUADRATO_WARNING_OPTIONS}>")
