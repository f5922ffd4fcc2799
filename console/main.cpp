/*
 * Handles the options first, and their status ends the run; otherwise it runs the loop on a
 * console over the opened channels and reports a channel failure on standard error with status 1.
 */
#include <iostream>

#include "channels.h"
#include "console.h"
#include "loop.h"
#include "options.h"

int main(int argc, char** argv) {
  if (const auto status = console::handleOptions(argc, argv, std::cout, std::cerr)) return *status;
  try {
    const auto channels = console::openChannels();
    console::Console console(*channels);
    return console::run(console);
  } catch (const console::ChannelFailure& failure) {
    // The terminal has been put back by now.
    std::cerr << "quadrato: " << failure.describe() << '\n';
    return 1;
  }
}
