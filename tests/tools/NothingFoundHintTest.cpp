/*
 * Table-driven test of NothingFoundHint: each case gives the search sockets' state and whether
 * port 67 may be bound, then lists phrases the hint must contain and phrases it must not. One
 * parameterised test checks every case by plain substring search and prints the whole hint on a
 * miss.
 */
#include "tools/NothingFoundHint.h"

#include <gtest/gtest.h>

namespace {

// present and absent hold substrings, so a phrase may match anywhere in the hint, including across
// lines.
struct HintCase {
    const char* name;
    SearchSockets sockets;
    bool mayBindPort67;
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

// In these cases the firewall line lists 67 only when the first socket field is true, followed by
// the third field and then each port in the last field, e.g. "ports 1900, 1531" when the first
// field is false.
const HintCase Cases[] = {
    {"EverythingListens",
     {true, true, 1900, 2, {1530, 1550}},
     false,
     {"no device on this network", "allow incoming UDP to ports 67, 1900, 1530, 1550 "},
     {"setcap", "no local IPv4 address", "SSDP search is off", "another program"}},
    {"NoPrivilegeForPort67",
     {false, true, 1900, 1, {1531}},
     false,
     {"ports 1900, 1531 ", "sudo setcap cap_net_bind_service=+ep /opt/bin/nimbrel-search\n"},
     {"another program"}},
    {"Port67HeldByAnotherProgram",
     {false, true, 1900, 1, {1530}},
     true,
     {"another program (a DHCP server?) holds UDP port 67"},
     {"setcap"}},
    {"NoLocalAddress",
     {false, true, 1900, 0, {}},
     false,
     {"no local IPv4 address is up"},
     {"no device on this network", "firewall", "setcap"}},
    {"NothingListens",
     {false, false, 0, 1, {}},
     true,
     {"SSDP search is off", "another program"},
     {"firewall", "setcap"}},
};

// Lets gtest show a failing parameter by its case name instead of a dump of its bytes.
void PrintTo(const HintCase& c, std::ostream* out) { *out << c.name; }

class NothingFoundHintTest : public testing::TestWithParam<HintCase> {};

TEST_P(NothingFoundHintTest, NamesOnlyTheCausesThatApply) {
    const HintCase& c = GetParam();
    const std::string hint = NothingFoundHint(c.sockets, c.mayBindPort67, "/opt/bin/nimbrel-search");
    for (const std::string& text : c.present)
        EXPECT_NE(hint.find(text), std::string::npos) << text << " in\n" << hint;
    for (const std::string& text : c.absent)
        EXPECT_EQ(hint.find(text), std::string::npos) << text << " in\n" << hint;
}

// gtest accepts only unique names made of letters, digits and underscores, so each case name must
// keep to that.
INSTANTIATE_TEST_SUITE_P(Cases, NothingFoundHintTest, testing::ValuesIn(Cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
