/*
 * Tests the output, input and line buffers from streams.h, and the redirection of std::cout,
 * against fake channels. ShortWrites takes at most three bytes a call, so a buffer must keep
 * writing until all its bytes are out. Each test reads ShortWrites' counters through the fixture's
 * references to see when and how often the buffer wrote.
 */
#include "streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <string>

namespace {

// A channel that takes at most three bytes a call, or fails once closed.
struct ShortWrites final : console::Sink {
  std::string written;
  int writes = 0;
  bool closed = false;

  // Counts every call, failing ones too. For example, 17 bytes take calls of 3, 3, 3, 3, 3 and 2:
  // six writes.
  std::ptrdiff_t write(const char* bytes, std::size_t count) override {
    ++writes;
    if (closed) {
      throw console::ChannelFailure("standard output",
                                    std::make_error_code(std::errc::broken_pipe));
    }
    const std::size_t size = std::min<std::size_t>(count, 3);
    written.append(bytes, size);
    return static_cast<std::ptrdiff_t>(size);
  }
};

class StreamsTest : public testing::Test {
 protected:
  ShortWrites sink;
  // Short names for the sink's state; sink is declared first, so it exists before these bind to
  // it.
  std::string& written = sink.written;
  int& writes = sink.writes;
  bool& closed = sink.closed;
};

class OutputBufferTest : public StreamsTest {
 protected:
  // The members are built in order: sink in the base, then buffer over it, then out over buffer.
  console::OutputBuffer buffer{sink};
  std::ostream out{&buffer};
};

TEST_F(OutputBufferTest, WritesOnlyWhenFlushedAndDeliversEverything) {
  out << "a text of fifteen";
  EXPECT_EQ(writes, 0);
  out.flush();
  EXPECT_EQ(written, "a text of fifteen");
  // "a text of fifteen" is 17 bytes, which is six calls of at most three bytes each.
  EXPECT_EQ(writes, 6) << "partial writes are continued";
  out.flush();
  EXPECT_EQ(writes, 6) << "nothing to write";
}

// Texts longer than the buffer, by << and by write, and screens put one
// after another past its end: written as it fills, and delivered whole,
// in order.
TEST_F(OutputBufferTest, WritesWhenFullAndTakesLongTextsWhole) {
  const std::string big(200000, 'x');
  out << big;
  // More than half of the text is out before any flush, so the buffer wrote as it filled.
  EXPECT_GT(written.size(), 100000U);
  const std::string text(150000, 'q');
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::string screens;
  for (int n = 0; n < 1000; ++n) {
    const std::string screen = "\fscreen " + std::to_string(n) + std::string(150, '.');
    buffer.append(screen.data(), screen.size());
    screens += screen;
  }
  const std::string longer(100000, 'z');
  buffer.append(longer.data(), longer.size());
  out.flush();
  EXPECT_EQ(written, big + text + screens + longer);
}

// A put that fills the room left exactly still fits; one byte more does
// not, and the full buffer is written first.
TEST_F(OutputBufferTest, PutPastTheRoomLeftWritesTheFullBufferFirst) {
  const std::string most(console::bufferSize - 10, 'a');
  buffer.append(most.data(), most.size());
  const std::string exact(10, 'b');
  buffer.append(exact.data(), exact.size());
  EXPECT_EQ(written.size(), 0U) << "what fits exactly waits for the flush";
  out.flush();
  buffer.append(most.data(), most.size());
  const std::string over(11, 'c');
  buffer.append(over.data(), over.size());
  // The first flush wrote bufferSize bytes. The second round gives bufferSize - 10 bytes, then 10
  // of the 11 'c's fill the buffer, which is written, and one 'c' waits.
  EXPECT_EQ(written.size(), 2 * console::bufferSize) << "one byte past the room was taken in";
  out.flush();
  EXPECT_EQ(written, most + exact + most + over);
}

TEST_F(OutputBufferTest, ReportsAClosedChannelAndStopsWritingToIt) {
  // The channel is closed before any write, so the first flush makes the only call, and it fails.
  closed = true;
  out << "x";
  out.flush();
  EXPECT_TRUE(out.bad());
  EXPECT_EQ(writes, 1);
  out.clear();
  out << "y";
  out.flush();
  EXPECT_TRUE(out.bad()) << "still failed";
  EXPECT_EQ(writes, 1) << "a failed channel is not asked again";
}

TEST_F(OutputBufferTest, PassesTheFailureOnToAStreamThatAsksForIt) {
  // With badbit in the exception mask, the ChannelFailure itself reaches the caller, not only the
  // bad state.
  out.exceptions(std::ios_base::badbit);
  out << "x";
  closed = true;
  try {
    out.flush();
    ADD_FAILURE() << "no failure";
  } catch (const console::ChannelFailure& failure) {
    // describe() joins the channel's name and the error's message.
    EXPECT_EQ(failure.describe(), "standard output: Broken pipe");
  }
}

struct Nothing final : console::Source {
  std::ptrdiff_t read(char* /*bytes*/, std::size_t /*count*/) override { return 0; }
};

struct Lines final : console::Source {
  // Gives "5\n" on every call and never ends, so each read past the buffered bytes is a new call.
  std::ptrdiff_t read(char* bytes, std::size_t count) override {
    const std::string line = "5\n";
    const std::size_t size = std::min(count, line.size());
    line.copy(bytes, size);
    return static_cast<std::ptrdiff_t>(size);
  }
};

TEST_F(OutputBufferTest, InputFlushesItsTiedOutputOnlyWhenItMustRead) {
  Lines lines;
  console::InputBuffer input(lines);
  // Tied: the input flushes buffer before it reads from lines, and only then. The first and third
  // get() read; the second is served from the bytes read already.
  input.tie(&buffer);
  std::istream in(&input);
  out << "prompt";
  EXPECT_EQ(in.get(), '5');
  EXPECT_EQ(written, "prompt") << "flushed before the read";
  out << " more";
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(written, "prompt") << "buffered input needs no flush";
  EXPECT_EQ(in.get(), '5');
  EXPECT_EQ(written, "prompt more");
}

// The text of a line given, line feed and all, then its end; the next line
// given takes its place.
TEST(LineBuffer, GivesOneLineThenItsEnd) {
  console::LineBuffer line;
  EXPECT_TRUE(line.empty()) << "before any line";
  std::string read;
  const auto readAll = [&] {
    read.clear();
    for (int c = line.sbumpc(); c != std::streambuf::traits_type::eof(); c = line.sbumpc()) {
      read += static_cast<char>(c);
    }
  };
  // true adds the line feed, false gives the text as it is, and an empty text leaves the buffer
  // empty.
  line.give("12 3", true);
  EXPECT_FALSE(line.empty());
  readAll();
  EXPECT_EQ(read, "12 3\n");
  EXPECT_TRUE(line.empty());
  line.give("45", false);
  readAll();
  EXPECT_EQ(read, "45") << "a line that input ended has no line feed";
  line.give("", false);
  EXPECT_TRUE(line.empty());
}

using StandardOutput = StreamsTest;

TEST_F(StandardOutput, RedirectsAndPutsBackStandardOutput) {
  std::streambuf* const out = std::cout.rdbuf();
  {
    console::OutputBuffer output(sink);
    // While standard lives, std::cout writes into output; on leaving the scope the buffer is
    // flushed and the old rdbuf put back.
    const console::StandardOutput standard(output);
    EXPECT_NE(std::cout.rdbuf(), out);
    std::cout << "ciao";
    EXPECT_EQ(written, "") << "buffered";
    output.pubsync();
    EXPECT_EQ(written, "ciao");
    std::cout << "!";
  }
  EXPECT_EQ(written, "ciao!") << "flushed on the way out";
  EXPECT_EQ(std::cout.rdbuf(), out);
}

TEST_F(StandardOutput, AFailedChannelReachesTheCallerAndIsPutBackQuietly) {
  std::streambuf* const out = std::cout.rdbuf();
  closed = true;
  {
    console::OutputBuffer output(sink);
    const console::StandardOutput standard(output);
    std::cout << "screen";
    // The failure reaches the caller as an exception from flush.
    EXPECT_THROW(std::cout.flush(), console::ChannelFailure);
    std::cout.clear();
    std::cout << "more";  // dropped, and the last flush fails quietly
  }
  EXPECT_EQ(std::cout.rdbuf(), out);
  EXPECT_EQ(std::cout.exceptions(), std::ios_base::goodbit);
  // The quiet failure of the last flush may leave std::cout bad, so the state is cleared for the
  // tests that follow.
  std::cout.clear();
}

}  // namespace
