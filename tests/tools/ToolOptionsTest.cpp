/*
 * Tests the command-line parsers of the search tool and the simulator tool, and the device list
 * printer's escaping, column, JSON and change output. The parsers return an empty optional and
 * fill error on bad input, and otherwise return the parsed values. Printer output is compared as
 * exact strings, so any change to spacing or field order breaks these tests.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "tools/DeviceListPrinter.h"
#include "tools/SearchOptions.h"
#include "tools/SimOptions.h"

namespace {

TEST(SearchOptionsTest, GoodArguments) {
    std::string error;
    bool help = false;
    // With no arguments every value is a default: a 10000 ms search and every flag off.
    auto options = ParseSearchOptions({}, error, help);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->milliseconds, 10000);
    EXPECT_FALSE(options->json);
    EXPECT_FALSE(options->watch);
    EXPECT_FALSE(options->refresh);
    EXPECT_FALSE(options->allSources);

    // Fractional seconds convert to milliseconds, so 0.5 becomes 500.
    options = ParseSearchOptions(
        {"--seconds", "0.5", "--json", "--log", "/tmp/x", "--cycles", "3", "--watch", "--refresh", "--sources", "all"},
        error, help);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->watch);
    EXPECT_TRUE(options->refresh);
    EXPECT_TRUE(options->allSources);
    EXPECT_EQ(options->milliseconds, 500);
    EXPECT_EQ(options->cycles, 3);
    EXPECT_TRUE(options->json);
    EXPECT_EQ(options->logFile, "/tmp/x");
}

TEST(SearchOptionsTest, BadArgumentsGiveAMessage) {
    // Each case must fail and leave a message: a missing value, negative, non-numeric, very large
    // or nan seconds, an empty log path, an unknown option, a stray word, cycles of 0 or 1001, and
    // a sources value other than "all".
    const std::vector<std::vector<std::string>> cases = {
        {"--seconds"},        {"--seconds", "-1"},  {"--seconds", "ten"},
        {"--seconds", "1e9"}, {"--seconds", "nan"}, {"--log"},
        {"--log", ""},        {"--verbose"},        {"extra"},
        {"--cycles", "0"},    {"--cycles", "1001"}, {"--cycles"},
        {"--sources"},        {"--sources", "some"}};
    for (const auto& arguments : cases) {
        std::string error;
        bool help = false;
        // arguments[0] names the failing case in the output.
        EXPECT_FALSE(ParseSearchOptions(arguments, error, help)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptionsTest, ValuesAndErrors) {
    std::string error;
    bool help = false;
    // A repeated --header accumulates in order, and a header with an empty value ("B:") is
    // accepted.
    auto options = ParseSimOptions(
        {"--kind", "4", "--host", "NAS1", "--delay-ms", "20", "--no-broadcast", "--header", "A: 1", "--header", "B:"},
        error, help);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->kind, 4);
    EXPECT_FALSE(options->broadcast);
    EXPECT_TRUE(options->ssdp);
    EXPECT_EQ(options->headers, (std::vector<std::string>{"A: 1", "B:"}));
    EXPECT_EQ(options->delayMs, 20);
    // The reply text joins id, host, vendor and product; only host was given, so the other three
    // are the parser's defaults.
    EXPECT_EQ(ReplyText(*options), "id=SIM-0001&host=NAS1&vendor=SimVendor&product=SIM-100");
    // --kind 256 fails where 4 passed; --length 0 and an unknown option fail too.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"--kind", "256"}, {"--kind"}, {"--length", "0"}, {"--what", "1"}}) {
        EXPECT_FALSE(ParseSimOptions(bad, error, help)) << bad[0];
    }
}

TEST(DeviceListPrinterTest, JsonStringEscapesAndKeepsUtf8Valid) {
    // Output is wrapped in quotes, with quote and backslash escaped.
    EXPECT_EQ(JsonString("NAS \"1\"\\"), "\"NAS \\\"1\\\"\\\\\"");
    EXPECT_EQ(JsonString("a\r\n\x1b"), "\"a\\u000d\\u000a\\u001b\"");
    EXPECT_EQ(JsonString("\xe5\xad\x98\xe5\x82\xa8"), "\"\xe5\xad\x98\xe5\x82\xa8\"");
    // Each byte of an invalid sequence is replaced on its own: a lone 0xff and a two-byte
    // truncated three-byte sequence give three replacements.
    EXPECT_EQ(JsonString("\xff\xe5\xad"), "\"\\ufffd\\ufffd\\ufffd\"");
    // An overlong two-byte form is rejected byte by byte, giving two replacements instead of one
    // decoded character.
    EXPECT_EQ(JsonString("\xc0\xaf"), "\"\\ufffd\\ufffd\"") << "overlong form";
    // C1 controls are escaped too: a terminal acts on them as on ESC.
    EXPECT_EQ(JsonString("\xc2\x9b"
                         "2J"),
              "\"\\u009b2J\"");
    // PrintableText puts '?' in place of ESC, an encoded C1 character or a lone C1 byte, and keeps
    // valid multi-byte UTF-8 as it is.
    EXPECT_EQ(PrintableText("a\x1b[2Jb"), "a?[2Jb");
    EXPECT_EQ(PrintableText("\xc2\x9b"
                            "2J\x9b"
                            "2J\xe5\xad\x98"),
              "?2J?2J\xe5\xad\x98");
}

TEST(DeviceListPrinterTest, ColumnsAndJson) {
    DeviceEntry entry;
    InitDeviceEntry(entry);
    SetDeviceText(entry.device_id, "A1");
    SetDeviceText(entry.ip_address, "10.77.0.2");
    SetDeviceText(entry.host_name, "NAS1");
    SetDeviceText(entry.product, "P2");
    entry.kind = 1;
    entry.sources = DEVICE_SOURCE_OWN | DEVICE_SOURCE_SSDP;
    SetAdminUrl(entry, "http://10.77.0.2:5000/");
    SetDeviceText(entry.mac, "02:00:0a:4d:00:02");
    std::ostringstream columns;
    // Each column except the last is padded to its widest cell plus two spaces: "HOST NAME" is 9
    // wide, so "NAS1" is followed by 7 spaces to reach 11.
    PrintDeviceColumns(columns, {entry});
    EXPECT_EQ(columns.str(),
              "HOST NAME  IP ADDRESS  PRODUCT  IDENTIFIER\n"
              "NAS1       10.77.0.2   P2       A1\n");
    std::ostringstream json;
    // Fields come out in a fixed order, and the ones never set show InitDeviceEntry's values, such
    // as lifetime 60 and age 0; source bits are listed by name.
    PrintDeviceJson(json, {entry});
    EXPECT_EQ(
        json.str(),
        "[\n  {\"device_id\": \"A1\", \"ip_address\": \"10.77.0.2\", \"host_name\": \"NAS1\", \"product\": \"P2\", "
        "\"extra_info\": \"\", \"os_version\": \"\", \"vendor\": \"\", \"kind\": 1, \"lifetime\": 60, \"age\": 0, "
        "\"sources\": [\"own\", \"ssdp\"], \"admin_url\": \"http://10.77.0.2:5000/\", \"mac\": "
        "\"02:00:0a:4d:00:02\"}\n]\n");
    std::ostringstream empty;
    // An empty list prints "[]" on one line, with no inner newline.
    PrintDeviceJson(empty, {});
    EXPECT_EQ(empty.str(), "[]\n");

    std::ostringstream changes;
    // Each change is one JSON object on its own line, and a Cleared change carries only its change
    // key.
    PrintDeviceChange(changes, {DeviceChange::Kind::Removed, entry});
    PrintDeviceChange(changes, {DeviceChange::Kind::Cleared, {}});
    EXPECT_EQ(
        changes.str(),
        "{\"change\": \"removed\", \"device_id\": \"A1\", \"ip_address\": \"10.77.0.2\", \"host_name\": \"NAS1\", "
        "\"product\": \"P2\", \"extra_info\": \"\", \"os_version\": \"\", \"vendor\": \"\", \"kind\": 1, \"lifetime\": "
        "60, "
        "\"age\": 0, \"sources\": [\"own\", \"ssdp\"], \"admin_url\": \"http://10.77.0.2:5000/\", \"mac\": "
        "\"02:00:0a:4d:00:02\"}\n"
        "{\"change\": \"cleared\"}\n");
}

} // namespace
