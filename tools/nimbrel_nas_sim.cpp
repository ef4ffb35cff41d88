// nimbrel-nas-sim: a simulated storage device for the namespace lab. It
// answers the broadcast probe and SSDP searches, and announces itself, until
// interrupted or its run time is over.

#include <functional>
#include <optional>

#include <boost/asio/signal_set.hpp>

#include "tools/BroadcastResponder.h"
#include "tools/SimOptions.h"
#include "tools/SimulatorRun.h"
#include "tools/SsdpResponder.h"

namespace {

// The help text, handed to SimulatorMain along with ParseSimOptions.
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
    "  --skip-first       ignore the first request of every burst (a lost datagram)\n"
    "  --record F         append each request received to F as a hex line\n"
    "  --ready-file F     create F once listening\n"
    "  --ms N             run N milliseconds (default: until SIGINT/SIGTERM)\n"
    "SSDP (answers M-SEARCH for the storage device type on 239.143.255.250:1900):\n"
    "  --no-broadcast / --no-ssdp   leave one of the two protocols out\n"
    "  --os-version V, --extra E    the SERVER header's version and last piece\n"
    "  --location URL     LOCATION header (default http://ADDRESS:8080/desc.xml)\n"
    "  --header 'NAME: value'       replace or add a header (repeatable)\n"
    "  --omit NAME        leave a header out (repeatable)\n"
    "  --response-file F  answer with F's bytes\n"
    "  --notify           ssdp:alive at start, ssdp:byebye at exit\n"
    "  --notify-file F    announce with F's bytes instead\n"
    "  SIGUSR1 sends ssdp:alive, SIGUSR2 ssdp:byebye.\n";

} // namespace

int main(int argc, char** argv) {
    // SimulatorMain takes the name, usage, arguments and parser; the lambda receives the
    // io_context and the parsed options and runs the device.
    return SimulatorMain<SimOptions>(
        "nimbrel-nas-sim", Usage, argc, argv, ParseSimOptions,
        [](boost::asio::io_context& io, const SimOptions& options) {
            // Each responder is optional so either protocol can be left out. Both live until the
            // lambda returns, past RunSimulator, so the byebye below still has a socket.
            std::optional<BroadcastResponder> broadcast;
            if (options.broadcast)
                broadcast.emplace(io, options);
            std::optional<SsdpResponder> ssdp;
            if (options.ssdp)
                ssdp.emplace(io, options);

            boost::asio::signal_set announce(io, SIGUSR1, SIGUSR2);
            // This is a std::function so the handler can re-arm itself after each signal; an
            // error, such as cancellation, ends the waiting.
            std::function<void()> waitForAnnounce = [&] {
                announce.async_wait([&](const boost::system::error_code& error, int signal) {
                    if (error)
                        return;
                    // Signals announce even without --notify, but only when SSDP is enabled;
                    // SIGUSR1 sends alive and SIGUSR2 sends byebye.
                    if (ssdp)
                        ssdp->SendNotify(signal == SIGUSR1 ? "ssdp:alive" : "ssdp:byebye");
                    waitForAnnounce();
                });
            };
            // The wait is armed before the run so signals are caught from the start.
            waitForAnnounce();
            // SendNotify sends synchronously, so the alive leaves before RunSimulator starts and
            // the byebye leaves after it returns, without the io_context running.
            if (ssdp && options.notify)
                ssdp->SendNotify("ssdp:alive");
            RunSimulator(io, options.milliseconds, options.readyFile);
            if (ssdp && options.notify)
                ssdp->SendNotify("ssdp:byebye");
        });
}
