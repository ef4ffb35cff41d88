// nimbrel-upnp-sim: a simulated device that only speaks standard SSDP, with
// a made-up description and admin page of its own, for the namespace lab.

#include "tools/SimulatorRun.h"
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

} // namespace

int main(int argc, char** argv) {
    // SimulatorMain parses the arguments with ParseUpnpSimOptions and hands the io_context and the
    // parsed options to the lambda.
    return SimulatorMain<UpnpSimOptions>("nimbrel-upnp-sim", Usage, argc, argv, ParseUpnpSimOptions,
                                         [](boost::asio::io_context& io, const UpnpSimOptions& options) {
                                             // The responder must outlive RunSimulator, since it
                                             // answers on io while it runs; it is destroyed when
                                             // the lambda returns.
                                             UpnpResponder responder(io, options);
                                             // Runs for --ms milliseconds, or until SIGINT/SIGTERM
                                             // when none is given, creating the ready file once
                                             // listening.
                                             RunSimulator(io, options.milliseconds, options.readyFile);
                                         });
}
