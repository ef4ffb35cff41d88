// nimbrel-upnp-sim: a simulated device that only speaks standard SSDP, with
// a made-up description and admin page of its own, for the namespace lab.

#include <chrono>
#include <fstream>
#include <iostream>

#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include "tools/CommandLine.h"
#include "tools/UpnpResponder.h"

namespace {

constexpr const char* Usage =
    "usage: nimbrel-upnp-sim --address A [options]\n"
    "Answers M-SEARCH on 239.255.255.250:1900 and serves a device description\n"
    "(/description.xml) and an admin page (any other path) over HTTP on A.\n"
    "  --uuid U, --name N, --model M   the description's UDN, friendlyName, modelName\n"
    "  --http-port P         the HTTP port (default 5000)\n"
    "  --presentation URL    presentationURL as written (default /)\n"
    "  --location URL        LOCATION of the answer (default http://A:P/description.xml)\n"
    "  --no-http             serve nothing over HTTP\n"
    "  --ready-file F        create F once listening\n"
    "  --ms N                run N milliseconds (default: until SIGINT/SIGTERM)\n";

}  // namespace

int main(int argc, char** argv) {
  std::string error;
  bool help = false;
  const auto options = ParseUpnpSimOptions({argv + 1, argv + argc}, error, help);
  if (const auto code = ExitCodeForArguments("nimbrel-upnp-sim", Usage, options, error, help)) return *code;
  try {
    boost::asio::io_context io;
    UpnpResponder responder(io, *options);
    boost::asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&io](const boost::system::error_code&, int) { io.stop(); });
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
    std::cerr << "nimbrel-upnp-sim: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
