# The compiler's warnings for the project's own code, as one target that
# each of its targets links. They always show; only the project's own
# checks (its presets, and so tools/test) stop at them, so that a newer
# compiler's new warning breaks no user's build.
option(QUADRATO_WERROR "Treat compiler warnings as errors" OFF)

add_library(quadrato_warnings INTERFACE)
if(MSVC)
  target_compile_options(quadrato_warnings INTERFACE /W4 $<$<BOOL:${QUADRATO_WERROR}>:/WX>)
else()
  target_compile_options(quadrato_warnings INTERFACE -Wall -Wextra -Wpedantic
                                                     $<$<BOOL:${QUADRATO_WERROR}>:-Werror>)
endif()
