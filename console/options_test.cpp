/*
 * Tests handleOptions through string streams: no argument lets the program run, the help and
 * version texts are checked line by line, each unknown or extra argument is refused with status 2,
 * and an output channel whose writes fail gives status 1 with the system's reason on standard
 * error.
 */
#include "options.h"
#include "cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

using cases::operator<<;

// Runs handleOptions over `args` (the program's name put first).
struct Outcome {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// `failingOut`, when given, replaces the captured standard output, so `out` in the result then
// stays empty.
Outcome run(const std::vector<const char*>& args, std::ostream* failingOut = nullptr) {
  std::vector<const char*> argv = {"quadrato"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);  // as main's argv ends
  std::ostringstream out;
  std::ostringstream err;
  Outcome outcome;
  // argc leaves out the trailing null. For {"--help"}, argv holds "quadrato", "--help" and null,
  // so argc is 2.
  outcome.status = console::handleOptions(static_cast<int>(argv.size()) - 1, argv.data(),
                                          failingOut != nullptr ? *failingOut : out, err);
  outcome.out = out.str();
  outcome.err = err.str();
  return outcome;
}

// True only when the first newline is the last character: "a\n" passes, while "a\nb\n" fails
// because find returns 1, not 3. An empty text fails.
bool oneLine(const std::string& text) {
  return !text.empty() && text.find('\n') == text.size() - 1;
}

TEST(Options, NoArgumentLetsTheProgramRun) {
  const Outcome outcome = run({});
  EXPECT_FALSE(outcome.status.has_value());
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");
}

TEST(Options, HelpIsAShortItalianUsageThatNamesTheManPage) {
  const Outcome outcome = run({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  const std::string& help = outcome.out;
  // rfind from position 0 matches only at the start, so this checks that the usage line is a
  // prefix.
  EXPECT_EQ(help.rfind("Uso: quadrato [--help | --version]\n", 0), 0U) << help;
  for (const char* named : {"--help", "--version", "man quadrato", "  i ", "  e ", "Invio"}) {
    EXPECT_NE(help.find(named), std::string::npos) << named;
  }
  EXPECT_EQ(help.back(), '\n');
  // Counting newlines counts lines, because the text ends with one.
  EXPECT_LT(std::count(help.begin(), help.end(), '\n'), 24) << "fits on one screen";
  for (const char c : help) {
    EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << "plain ASCII for every console";
  }
}

// As GNU programs give it, in Italian: the line that scripts parse, then
// the copyright, the licence and the lack of warranty, a line each.
TEST(Options, VersionNamesTheCopyrightTheLicenceAndNoWarranty) {
  const Outcome outcome = run({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  ASSERT_FALSE(outcome.out.empty());
  EXPECT_EQ(outcome.out.back(), '\n');
  std::vector<std::string> lines;
  std::istringstream text(outcome.out);
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  // getline does not make an empty fifth line from the final newline, so exactly four lines means
  // four newline-ended lines.
  ASSERT_EQ(lines.size(), 4U) << outcome.out;
  EXPECT_EQ(lines[0], "quadrato " QUADRATO_VERSION);
  EXPECT_EQ(lines[1], "Copyright (C) 2026 gli sviluppatori di quadrato");
  EXPECT_NE(lines[2].find("licenza MIT"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("NESSUNA GARANZIA"), std::string::npos) << lines[3];
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 80U) << line;
    for (const char c : line) {
      EXPECT_TRUE(c >= ' ' && c <= '~') << "plain ASCII for every console: " << line;
    }
  }
}

// One refused argument list, with the argument the error must quote.
struct RefusedCase {
  const char* name;
  std::vector<const char*> args;
  const char* named;  // the argument the line on standard error names
};

class Refused : public testing::TestWithParam<RefusedCase> {};

// Nothing on standard output, one line on standard error, status 2.
TEST_P(Refused, GetsOneLineOnStandardErrorAndStatusTwo) {
  const RefusedCase& c = GetParam();
  const Outcome outcome = run(c.args);
  EXPECT_EQ(outcome.status, 2);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(oneLine(outcome.err)) << outcome.err;
  EXPECT_EQ(outcome.err.rfind("quadrato: ", 0), 0U) << outcome.err;
  // For the EmptyArgument case this looks for the empty quotes "''".
  EXPECT_NE(outcome.err.find(std::string("'") + c.named + "'"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("quadrato --help"), std::string::npos) << "says where help is";
}

// UnknownBeforeHelp shows that the first argument is judged before anything after it.
// ExtraAfterHelp and VersionTwice are refused by the argc > 2 check, which names the second
// argument even when it is a known option.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Refused,
    testing::Values(RefusedCase{"UnknownOption", {"--colour"}, "--colour"},
                    RefusedCase{"ShortOption", {"-h"}, "-h"},
                    RefusedCase{"Abbreviation", {"--vers"}, "--vers"},
                    RefusedCase{"UpperCase", {"--HELP"}, "--HELP"},
                    RefusedCase{"Operand", {"3"}, "3"}, RefusedCase{"EmptyArgument", {""}, ""},
                    RefusedCase{"UnknownBeforeHelp", {"-x", "--help"}, "-x"},
                    RefusedCase{"ExtraAfterHelp", {"--help", "extra"}, "extra"},
                    RefusedCase{"VersionTwice", {"--version", "--version"}, "--version"}),
    cases::byName);

// A channel whose every write fails, as a full disk's does, leaving
// `reason` in errno; 0 for a failure without a system call, which leaves
// errno as it finds it.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(int reason) : reason_(reason) {}

 protected:
  // Single characters, blocks and flushes all fail, so the stream fails whichever of these paths
  // the insertion takes.
  int_type overflow(int_type /*c*/) override { return fail(); }
  std::streamsize xsputn(const char* /*bytes*/, std::streamsize /*count*/) override {
    return fail();
  }
  int sync() override { return fail(); }

 private:
  // Sets errno only for a nonzero reason, so with 0 the value that writeText cleared before
  // writing stays 0.
  [[nodiscard]] int fail() const {
    if (reason_ != 0) errno = reason_;
    return -1;
  }
  int reason_;
};

// `error` is the whole expected standard error, newline included.
struct FailedWriteCase {
  const char* name;
  const char* option;
  int reason;
  const char* error;
};

class FailedWrite : public testing::TestWithParam<FailedWriteCase> {};

// writeText sets errno to 0 before it writes, so the stale ENOENT never shows. With reason 0 the
// line names EIO instead.
TEST_P(FailedWrite, EndsWithStatusOneAndTheSystemsReason) {
  const FailedWriteCase& c = GetParam();
  FailingBuffer buffer(c.reason);
  std::ostream out(&buffer);
  errno = ENOENT;  // left by an earlier call, and no reason of this failure
  const Outcome outcome = run({c.option}, &out);
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.err, c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, FailedWrite,
    testing::Values(FailedWriteCase{"HelpOnAFullDisk", "--help", ENOSPC,
                                    "quadrato: standard output: No space left on device\n"},
                    FailedWriteCase{"VersionToAGoneReader", "--version", EPIPE,
                                    "quadrato: standard output: Broken pipe\n"},
                    FailedWriteCase{"WithoutASystemReason", "--version", 0,
                                    "quadrato: standard output: Input/output error\n"}),
    cases::byName);

}  // namespace
