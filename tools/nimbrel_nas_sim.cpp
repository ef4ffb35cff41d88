// nimbrel-nas-sim: a simulated storage device for the namespace lab. It
// answers the broadcast probe until interrupted or its run time is over.

#include <chrono>
#include <fstream>
#include <iostream>

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/BroadcastResponder.h"
#include "tools/CommandLine.h"
#include "tools/SimOptions.h"

namespace {

constexpr const char* Usage =
    "usage: nimbrel-nas-sim [options]\n"
    "  --address A        answer from local address A (default: the route's choice)\n"
    "  --id/--host/--vendor/--product TEXT   the device's texts\n"
    "  --text T           the whole key=value text instead\n"
    "  --kind N           kind byte of the reply (default 1)\n"
    "  --opcode N         opcode of the reply (default 12)\n"
    "  --length N         reply length, cut or zero-padded (default 148)\n"
    "  --reply-file F     send F's bytes as the reply\n"
    "  --delay-ms N       wait before answering\n"
    "  --record F         append each request received to F as a hex line\n"
    "  --ready-file F     create F once listening\n"
    "  --ms N             run N milliseconds (default: until SIGINT/SIGTERM)\n";

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  const auto options = ParseSimOptions({argv + 1, argv + argc}, error, help);
  if (const auto code = ExitCodeForArguments("nimbrel-nas-sim", Usage, options, error, help)) return *code;
  try {
    boost::asio::io_context io;
    BroadcastResponder broadcast(io, *options);

    boost::asio::signal_set signals(io, SIGINT, SIGTERM);
    signals.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
    boost::asio::steady_timer deadline(io);
    if (options->milliseconds >= 0) {
      deadline.expires_after(std::chrono::milliseconds(options->milliseconds));
      deadline.async_wait([&io](const boost::system::error_code& e) {
        if (!e) io.stop();
      });
    }
    if (!options->readyFile.empty()) std::ofstream(options->readyFile) << "ready\n";
    io.run();
  } catch (const std::exception& e) {
    std::cerr << "nimbrel-nas-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
