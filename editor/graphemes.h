#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Extended grapheme clusters, the characters that a user sees, by the rules
// of Unicode's text segmentation (UAX #29) on the properties of
// unicode_classes.h, in UTF-8 that may be ill-formed: a byte that begins no
// whole well-formed character (utf8.h) is a cluster of its own. Both
// functions take an offset at a cluster's edge, and the clusters they find
// are those of the whole text: a key may move by them either way.

// The end of the cluster that begins at `at`; text.size() at the end. It
// reads the cluster and nothing past the character after it.
[[nodiscard]] std::size_t clusterEnd(std::string_view text, std::size_t at);

// The start of the cluster that ends at `at`; 0 at the start. It reads the
// cluster and the context that its rules look back on, never the text
// before that: the character before the cluster; the marks between a ZWJ
// and the emoji before them; the linkers and marks between a consonant
// and the consonant before them; the run of regional indicators before a
// pair of them, whose length's parity pairs them up.
[[nodiscard]] std::size_t clusterStart(std::string_view text, std::size_t at);

}  // namespace console
