#pragma once

// <windows.h> as the Windows terminal and its tests take it: without the
// min and max macros, which break the standard library's, and without the
// parts of the API the program has no use for.

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
