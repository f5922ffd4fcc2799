// The locale's character set on POSIX: newlocale for the user's LC_CTYPE,
// and the C library's functions for it, called with uselocale, which sets
// the locale of this thread alone and is put back at once (their _l forms
// are not all POSIX, and a static C library answers some of them for the C
// locale).

#include "charset_posix.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>

namespace console {
namespace {

// Whether the character set named `codeset` is UTF-8, or the C locale's
// ASCII.
bool readAsUtf8(const char* codeset) {
  const auto names = {"UTF-8", "utf8", "UTF8", "ANSI_X3.4-1968", "US-ASCII", "ASCII"};
  return std::any_of(names.begin(), names.end(),
                     [codeset](const char* name) { return strcasecmp(codeset, name) == 0; });
}

// Holds `locale` as this thread's for its lifetime.
class InLocale {
 public:
  explicit InLocale(locale_t locale) : previous_(uselocale(locale)) {}
  ~InLocale() { uselocale(previous_); }
  InLocale(const InLocale&) = delete;
  InLocale& operator=(const InLocale&) = delete;
  InLocale(InLocale&&) = delete;
  InLocale& operator=(InLocale&&) = delete;

 private:
  locale_t previous_;  // put back on destruction
};

class LocaleCharset final : public Charset {
 public:
  explicit LocaleCharset(locale_t locale) : locale_(locale) {}
  ~LocaleCharset() override { freelocale(locale_); }
  LocaleCharset(const LocaleCharset&) = delete;
  LocaleCharset& operator=(const LocaleCharset&) = delete;
  LocaleCharset(LocaleCharset&&) = delete;
  LocaleCharset& operator=(LocaleCharset&&) = delete;

  [[nodiscard]] Read read(std::string_view bytes) const override {
    const InLocale in(locale_);
    mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t got = mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    if (got == static_cast<std::size_t>(-2)) return Read::more;
    if (got == static_cast<std::size_t>(-1)) return Read::none;
    return got == bytes.size() || (got == 0 && bytes.size() == 1) ? Read::whole : Read::none;
  }

  [[nodiscard]] char32_t decode(std::string_view bytes) const override {
    const InLocale in(locale_);
    mbstate_t state{};
    wchar_t wide = 0;
    mbrtowc(&wide, bytes.data(), bytes.size(), &state);
    return static_cast<char32_t>(wide);
  }

  void encode(char32_t code, std::string& out) const override {
    const InLocale in(locale_);
    char bytes[MB_LEN_MAX];
    mbstate_t state{};
    const std::size_t put = wcrtomb(bytes, static_cast<wchar_t>(code), &state);
    if (put == static_cast<std::size_t>(-1)) {
      out += '?';
    } else {
      out.append(bytes, put);
    }
  }

  [[nodiscard]] int columnsOf(char32_t code) const override {
    const InLocale in(locale_);
    const int columns = wcwidth(static_cast<wchar_t>(code));
    return columns < 0 ? 0 : columns;
  }

  [[nodiscard]] bool isWordCharacter(char32_t code) const override {
    const InLocale in(locale_);
    return iswalnum(static_cast<wint_t>(code)) != 0;
  }

 private:
  locale_t locale_;  // the user's LC_CTYPE, freed at the end
};

}  // namespace

std::unique_ptr<Charset> localeCharset() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return nullptr;  // no such locale: read as UTF-8
  // Asked with the locale in use: a static C library's nl_langinfo_l
  // answers for the C locale whatever it is given.
  bool utf8 = true;
  {
    const InLocale in(locale);
    const char* const codeset = nl_langinfo(CODESET);
    utf8 = codeset == nullptr || readAsUtf8(codeset);
  }
  if (utf8) {
    freelocale(locale);
    return nullptr;
  }
  return std::make_unique<LocaleCharset>(locale);
}

}  // namespace console
