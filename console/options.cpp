#include "options.h"

#include <cerrno>
#include <ostream>
#include <string_view>
#include <system_error>

#include "streams.h"

#ifndef QUADRATO_VERSION
#error "QUADRATO_VERSION is set by the build, from the project's version"
#endif

namespace console {

namespace {

constexpr int writeFailed = 1;
constexpr int usageError = 2;

// Plain ASCII, so that every console shows it, whatever its code page.
constexpr std::string_view usage =
    "Uso: quadrato [--help | --version]\n"
    "\n"
    "Tiene un quadrato e ne mostra lato, area e perimetro su uno schermo\n"
    "appena pulito. Si risponde con un tasto, senza Invio:\n"
    "  i   chiede un nuovo lato: un numero decimale, chiuso da Invio\n"
    "  e   esce\n"
    "Con lo standard input da una pipe, tasti e numeri si leggono in ordine\n"
    "dallo stesso flusso.\n"
    "\n"
    "Opzioni:\n"
    "  --help      scrive questo aiuto ed esce\n"
    "  --version   scrive la versione ed esce\n"
    "\n"
    "Stato di uscita: 0 alla fine, 1 se l'uscita o l'ingresso non riescono,\n"
    "2 per un argomento sconosciuto.\n"
    "\n"
    "Il manuale: man quadrato\n";

// As GNU programs give it, in plain ASCII like the usage: the first line
// is what scripts parse.
constexpr std::string_view version =
    "quadrato " QUADRATO_VERSION
    "\n"
    "Copyright (C) 2026 gli sviluppatori di quadrato\n"
    "Software libero con licenza MIT <https://opensource.org/licenses/MIT>.\n"
    "NESSUNA GARANZIA, nei limiti consentiti dalla legge.\n";

// Writes `text` to `out` and flushes it. Returns 0 once it has reached the
// channel; otherwise reports the system's reason on `err` and returns 1.
int writeText(std::ostream& out, std::ostream& err, std::string_view text) {
  errno = 0;
  out << text << std::flush;
  if (out) return 0;
  // A stream that failed without a system call failing still fails.
  const int reason = errno != 0 ? errno : EIO;
  const ChannelFailure failure("standard output", std::error_code(reason, std::generic_category()));
  err << "quadrato: " << failure.describe() << '\n' << std::flush;
  return writeFailed;
}

// Names the argument that is not understood, with where help is found.
int refuse(std::ostream& err, std::string_view argument) {
  err << "quadrato: argomento sconosciuto '" << argument << "' (vedi quadrato --help)\n"
      << std::flush;
  return usageError;
}

}  // namespace

std::optional<int> handleOptions(int argc, const char* const* argv, std::ostream& out,
                                 std::ostream& err) {
  if (argc <= 1) return std::nullopt;
  const std::string_view first = argv[1];
  const bool known = first == "--help" || first == "--version";
  if (!known) return refuse(err, first);
  if (argc > 2) return refuse(err, argv[2]);
  return writeText(out, err, first == "--help" ? usage : version);
}

}  // namespace console
