#pragma once

#include <cstddef>
#include <string_view>

#include "streams.h"

// Standard input for the fuzz targets: a byte string handed out in chunks
// of a chosen size, as a pipe may hand it out.
namespace chunks {

// Makes `bytes` the input, handed out at most `size` bytes a read.
void feed(std::string_view bytes, std::size_t size);

// The next chunk of the input fed into `bytes`, or 0 at its end.
std::ptrdiff_t read(char* bytes, std::size_t count);

// The input fed, as a Source.
console::Source& source();

// How many bytes have been handed out since the feed.
std::size_t handedOut();

}  // namespace chunks
