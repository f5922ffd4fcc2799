#pragma once

#include <memory>

#include "charset.h"

namespace console {

// The terminal's character set as the locale gives it (LC_ALL, LC_CTYPE and
// LANG, as the C library resolves them), through the C library's functions
// for that locale, with no change to the process's own locale; none where
// its set is UTF-8, or the C locale's ASCII, which the program reads as
// UTF-8 as terminals send it.
std::unique_ptr<Charset> localeCharset();

}  // namespace console
