/*
 * Tests the discovery log through its globals and calls. SetDiscoveryLog chooses a file and an
 * optional size cap. WriteLog formats a line, appends a day-hour-minute-second stamp and CRLF, and
 * writes the line to both the file and stdout. WriteLogExitLine closes the log with an unstamped
 * line. Each fixture test gets its own temporary path, and TearDown switches the log off before
 * removing the file and its rotated copy.
 */
#include "discovery/DiscoveryLog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <cstring>
#include <string>

namespace {

class DiscoveryLogTest : public ::testing::Test {
protected:
    // The process id keeps parallel runs of the suite from sharing a file.
    void SetUp() override { path = ::testing::TempDir() + "discovery-log-" + std::to_string(getpid()) + ".txt"; }
    void TearDown() override {
        // The log is switched off before its files are removed. The .1 file is where the rotation
        // test finds the earlier, full file.
        SetDiscoveryLog(nullptr);
        std::remove(path.c_str());
        std::remove((path + ".1").c_str());
    }
    std::string FileText(const std::string& suffix = "") const {
        std::ifstream file(path + suffix, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    std::string path;
};

// Only the separators and the CRLF in the last 17 bytes are checked, not the digits.
bool EndsWithStamp(const std::string& line) {
    // *[DD::HH:MM:SS]\r\n
    if (line.size() < 17)
        return false;
    const std::string tail = line.substr(line.size() - 17);
    return tail[0] == '*' && tail[1] == '[' && tail[4] == ':' && tail[5] == ':' && tail[8] == ':' && tail[11] == ':' &&
           tail[14] == ']' && tail.substr(15) == "\r\n";
}

TEST_F(DiscoveryLogTest, SilentWhenOffOrWithoutPath) {
    ::testing::internal::CaptureStdout();
    // Both switches matter: with the log off a path does nothing, and with it on an empty path
    // does nothing. WriteLog returns 0 in each case.
    LogEnabled = false;
    std::strncpy(LogFilePath, path.c_str(), LogPathSize - 1);
    EXPECT_EQ(WriteLog("nothing %d", 1), 0);
    LogEnabled = true;
    LogFilePath[0] = '\0';
    EXPECT_EQ(WriteLog("nothing %d", 2), 0);
    WriteLogExitLine();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST_F(DiscoveryLogTest, LineGoesToFileAndStdoutWithPercentSignsLiteral) {
    SetDiscoveryLog(path.c_str());
    ::testing::internal::CaptureStdout();
    // The argument text 50%d%s must come out literally, so it is not formatted a second time.
    // WriteLog returns 1 for a written line.
    EXPECT_EQ(WriteLog("SendThread %d : host %s  ", 67, "50%d%s"), 1);
    // A null format writes nothing and returns 0.
    EXPECT_EQ(WriteLog(nullptr), 0);
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string file = FileText();
    // stdout gets exactly the bytes the file gets, stamp included.
    EXPECT_EQ(out, file);
    EXPECT_EQ(file.rfind("SendThread 67 : host 50%d%s  *[", 0), 0u) << file;
    EXPECT_TRUE(EndsWithStamp(file)) << file;
}

TEST_F(DiscoveryLogTest, LongMessageIsCutSoEveryLineKeepsItsStamp) {
    SetDiscoveryLog(path.c_str());
    ::testing::internal::CaptureStdout();
    const std::string longText(2000, 'a');
    // The 2000-byte message is cut so the whole line, stamp and CRLF included, is 1023 bytes, and
    // the next call starts a fresh line.
    WriteLog("%s", longText.c_str());
    WriteLog("next");
    ::testing::internal::GetCapturedStdout();
    const std::string file = FileText();
    const std::size_t firstEnd = file.find("\r\n") + 2;
    const std::string first = file.substr(0, firstEnd);
    EXPECT_EQ(first.size(), 1023u);
    EXPECT_TRUE(EndsWithStamp(first));
    EXPECT_EQ(file.substr(firstEnd, 5), "next*");
}

TEST_F(DiscoveryLogTest, ControlCharactersFromDevicesStayInsideTheirLine) {
    SetDiscoveryLog(path.c_str());
    ::testing::internal::CaptureStdout();
    // Carriage return, line feed, escape, DEL and tab are written as four-character \xNN escapes,
    // so text from a device cannot start a new log line.
    WriteLog("Find Device ID : %s  ", "A\r\nB\x1b[2J\x7f\tC");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), FileText());
    const std::string file = FileText();
    EXPECT_EQ(file.rfind("Find Device ID : A\\x0d\\x0aB\\x1b[2J\\x7f\\x09C  *[", 0), 0u) << file;
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1);
    EXPECT_TRUE(EndsWithStamp(file));

    // A terminal acts on C1 controls too, written in UTF-8 or as lone bytes
    // (an 8-bit terminal); other characters stay as they are.
    WriteLog("Find Device ID : %s  ",
             "\xc2\x9b"
             "2J\x9b"
             "2J\xe5\xad\x98\xc3\xa9");
    const std::string c1 = FileText().substr(file.size());
    // The two-byte UTF-8 form of control 0x9b is escaped byte by byte, a lone 0x9b byte is
    // escaped, and the two ordinary UTF-8 characters pass through unchanged.
    EXPECT_EQ(c1.rfind("Find Device ID : \\xc2\\x9b2J\\x9b2J\xe5\xad\x98\xc3\xa9  *[", 0), 0u) << c1;

    // Escapes that would not fit are left out whole; the stamp always fits.
    WriteLog("%s", std::string(2000, '\n').c_str());
    const std::string second = FileText().substr(file.size() + c1.size());
    ASSERT_TRUE(EndsWithStamp(second)) << second;
    const std::string escapes = second.substr(0, second.size() - 17);
    EXPECT_GT(escapes.size(), 1000u);
    EXPECT_EQ(escapes.size() % 4, 0u);
    EXPECT_EQ(escapes.substr(escapes.size() - 4), "\\x0a");
}

TEST_F(DiscoveryLogTest, AFullFileIsRotatedOnceSoTheLogStaysBounded) {
    constexpr std::size_t Cap = 4096;
    SetDiscoveryLog(path.c_str(), Cap);
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 500; ++i)
        WriteLog("line %03d, padded to about sixty bytes ........", i);
    ::testing::internal::GetCapturedStdout();
    const std::string current = FileText();
    const std::string previous = FileText(".1");
    EXPECT_LE(current.size(), Cap);
    // The moved copy ends within 100 bytes of the cap and never above it, so a file is filled
    // before it is rotated.
    EXPECT_GT(previous.size(), Cap - 100);
    EXPECT_LE(previous.size(), Cap);
    EXPECT_NE(current.find("line 499"), std::string::npos);
    EXPECT_EQ(previous.find("line 000"), std::string::npos) << "only one earlier file is kept";
    EXPECT_EQ(current.substr(current.size() - 2), "\r\n") << "lines stay whole";
}

TEST_F(DiscoveryLogTest, UnopenablePathStillCopiesToStdout) {
    // The folder does not exist, so the file cannot be opened, yet the line still reaches stdout
    // and WriteLog still returns 1.
    SetDiscoveryLog("/nonexistent-folder/log.txt");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(WriteLog("hello"), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout().rfind("hello*[", 0), 0u);
}

TEST_F(DiscoveryLogTest, ExitLineHasNoStampAndSkipsStdout) {
    SetDiscoveryLog(path.c_str());
    ::testing::internal::CaptureStdout();
    // The exit line goes to the file alone, without a stamp.
    WriteLogExitLine();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(FileText(), "------Exit Log System-------\r\n");
}

TEST(LogLineTest, StampHasDayHourMinuteSecond) {
    std::tm time{};
    time.tm_mday = 7;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 3;
    char line[LogLineSize];
    // Day, hour, minute and second are each zero-padded to two digits: day 7 at 9:05:03 gives
    // *[07::09:05:03].
    const std::size_t length = FormatLogLine(line, "SendThread 67 : Begin  ", time);
    EXPECT_EQ(std::string(line, length), "SendThread 67 : Begin  *[07::09:05:03]\r\n");
}

} // namespace
