/*
 * Builds the whole page in one string: the clear bytes are copied once at its front, and each
 * render rewrites the title, the three values and the menu behind them and moves the end. The
 * fixed texts and three numbers of at most maxNumberText each are proved at compile time to fit,
 * so writing needs no bounds checks.
 */
#include "page.h"

#include <cstring>
#include <string_view>

#include "conversions.h"
#include "quadrato.h"

namespace console {
namespace {

// The sum of every fixed text, to which the static_assert adds three numbers at their widest.
constexpr std::size_t textsSize =
    title.size() + sideLabel.size() + areaLabel.size() + perimeterLabel.size() + menu.size();
static_assert(textsSize + 3 * maxNumberText <= Page::capacity, "a page fits");

// Copies without a terminator and returns the new end; the caller's buffer must have room.
char* append(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Renders the whole page into `page`, which has room for it, and returns
// its end.
char* renderPage(char* page, const Quadrato& quadrato) {
  char* end = append(page, title);
  end = append(end, sideLabel);
  end = formatNumber(end, quadrato.getLato());
  end = append(end, areaLabel);
  end = formatNumber(end, quadrato.getArea());
  end = append(end, perimeterLabel);
  end = formatNumber(end, quadrato.getPerimetro());
  return append(end, menu);
}

}  // namespace

// The buffer is sized once, clear plus capacity, and size_ starts at the clear alone, so bytes()
// shows only the clear until render runs.
Page::Page(std::string_view clear)
    : text_(clear.size() + capacity, '\0'), clearSize_(clear.size()), size_(clear.size()) {
  clear.copy(text_.data(), clearSize_);
}

Page::Page(std::string_view clear, const Quadrato& quadrato) : Page(clear) { render(quadrato); }

void Page::render(const Quadrato& quadrato) {
  char* const start = text_.data();
  // Measured from the buffer's start, so size_ includes the clear.
  size_ = static_cast<std::size_t>(renderPage(start + clearSize_, quadrato) - start);
}

}  // namespace console
