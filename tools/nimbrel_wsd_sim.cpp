// nimbrel-wsd-sim: a simulated host that only speaks WS-Discovery, with a
// made-up computer name, model and admin page of its own, for the namespace lab.

#include "tools/SimulatorRun.h"
#include "tools/WsdResponder.h"

namespace {

constexpr const char* Usage =
    "usage: nimbrel-wsd-sim --address A [options]\n"
    "Answers WS-Discovery Probe and Resolve on 239.255.255.250:3702, the metadata\n"
    "Get (a POST) and an admin page (any GET) over HTTP on A.\n"
    "  --uuid U, --name N, --workgroup W, --model M\n"
    "                        the endpoint uuid, computer name, workgroup, model\n"
    "  --presentation URL    PresentationUrl as written (default: none)\n"
    "  --http-port P         the HTTP port (default 5357)\n"
    "  --spoof ADDRESS       claim XAddrs on ADDRESS instead of A\n"
    "  --resolve-only        matches without XAddrs: a Resolve gives them\n"
    "  --ready-file F        create F once listening\n"
    "  --ms N                run N milliseconds (default: until SIGINT/SIGTERM)\n";

} // namespace

int main(int argc, char** argv) {
    return RunSimulatorProgram<WsdResponder>("nimbrel-wsd-sim", Usage, argc, argv, ParseWsdSimOptions);
}
