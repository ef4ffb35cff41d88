/*
 * Produces the discovery trace. WriteLog formats a printf-style message into a fixed buffer and
 * writes each byte that is a control character or not valid UTF-8 as \xNN. It then adds a
 * day-and-time stamp and writes the line both to the log file and to standard output. The file
 * descriptor, its running size and the size cap are shared state guarded by fileLock. AppendToFile
 * renames the file to PATH.1 and starts a new one once the cap would be passed. Nothing is
 * produced until SetDiscoveryLog has given a non-empty path, because LogIsOn needs both the flag
 * and a path.
 */
#include "discovery/DiscoveryLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "discovery/Utf8.h"

std::atomic<bool> LogEnabled{false};
char LogFilePath[LogPathSize] = {};

namespace {

// "*[DD::HH:MM:SS]\r\n"
constexpr std::size_t StampSize = 17;

// Both must hold: setting the flag without a path, or the reverse, keeps WriteLog and
// WriteLogExitLine silent.
bool LogIsOn() { return LogEnabled.load(std::memory_order_relaxed) && LogFilePath[0] != '\0'; }

std::mutex fileLock;
int logFile = -1;
std::size_t logFileSize = 0;
std::size_t logFileCap = DefaultLogFileCap;

// The caller holds fileLock. The size starts from what the file already holds, so lines from
// earlier runs count toward the cap. When open or fstat fails the size is 0, and appends are
// skipped while logFile is -1.
void OpenLogFile() {
    logFile = ::open(LogFilePath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    struct stat status {};
    logFileSize = logFile >= 0 && ::fstat(logFile, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

void CloseLogFile() {
    if (logFile >= 0)
        ::close(logFile);
    logFile = -1;
}

// One append per line on a file opened with O_APPEND, so lines from several
// threads never interleave inside a line.
void AppendToFile(const char* text, std::size_t length) {
    std::lock_guard guard(fileLock);
    if (logFile < 0)
        return;
    // With a 10 MiB cap (10485760), a file at 10485700 bytes and a 100-byte line: 10485800 exceeds
    // the cap, so the file becomes PATH.1, replacing the older one, and the line goes to a new
    // empty file. If the reopen fails, this line and later ones are dropped until SetDiscoveryLog
    // opens the file again.
    if (logFileSize + length > logFileCap) {
        const std::string rotated = std::string(LogFilePath) + ".1";
        ::rename(LogFilePath, rotated.c_str());
        CloseLogFile();
        OpenLogFile();
        if (logFile < 0)
            return;
    }
    // When write reports any bytes, the whole length is added to the size.
    if (::write(logFile, text, length) > 0)
        logFileSize += length;
}

// The bytes of control characters (C1 ones included) and bytes that are not
// UTF-8 become \xNN: the log is shown on terminals, which act on both. The
// result is cut, between characters, to what a line holds besides its stamp.
void EscapeControls(std::string_view message, char (&out)[LogLineSize]) {
    // 1024 - 1 - 17 = 1006 bytes of escaped message, leaving room for the stamp and the
    // terminating NUL.
    constexpr std::size_t Room = LogLineSize - 1 - StampSize;
    static constexpr char Hex[] = "0123456789abcdef";
    std::size_t used = 0;
    for (std::size_t at = 0; at < message.size();) {
        const std::size_t length = Utf8Length(message, at);
        // A length of 0 marks a byte that does not begin a valid character; it is taken alone,
        // escaped, and the scan moves on by one byte.
        const std::string_view character = message.substr(at, std::max<std::size_t>(length, 1));
        const bool escaped = length == 0 || IsControl(character);
        // A character is copied whole or not at all. Escaped bytes cost 4 output bytes each, so a
        // two-byte C1 control needs 8. The first character that does not fit ends the message.
        if (used + character.size() * (escaped ? 4 : 1) > Room)
            break;
        for (const char c : character) {
            if (!escaped) {
                out[used++] = c;
                continue;
            }
            const auto byte = static_cast<unsigned char>(c);
            out[used++] = '\\';
            out[used++] = 'x';
            out[used++] = Hex[byte >> 4];
            out[used++] = Hex[byte & 15];
        }
        at += character.size();
    }
    // used never exceeds Room, so the terminator always lands inside out.
    out[used] = '\0';
}

void CopyToStdout(const char* text, std::size_t length) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
}

} // namespace

// Runs under fileLock so it cannot close the file under an append in progress. The path is cut to
// 4095 bytes. A null or empty path leaves the file closed and the log off.
void SetDiscoveryLog(const char* path, std::size_t fileCap) {
    std::lock_guard guard(fileLock);
    CloseLogFile();
    std::memset(LogFilePath, 0, LogPathSize);
    if (path != nullptr)
        std::strncpy(LogFilePath, path, LogPathSize - 1);
    logFileCap = fileCap;
    LogEnabled = LogFilePath[0] != '\0';
    if (LogEnabled)
        OpenLogFile();
}

std::size_t FormatLogLine(char (&line)[LogLineSize], std::string_view message, const std::tm& time) {
    const std::size_t room = LogLineSize - 1 - StampSize;
    // Cut by bytes here; WriteLog's input is already within 1006 bytes. A 1200-byte message from
    // another caller keeps 1006 bytes, giving a 1023-byte line.
    if (message.size() > room)
        message = message.substr(0, room);
    const int length =
        std::snprintf(line, LogLineSize, "%.*s*[%02d::%02d:%02d:%02d]\r\n", static_cast<int>(message.size()),
                      message.data(), time.tm_mday, time.tm_hour, time.tm_min, time.tm_sec);
    // strlen measures what actually sits in the buffer; a NUL inside the message ends the line
    // there.
    return length < 0 ? 0 : std::strlen(line);
}

int WriteLog(const char* format, ...) {
    if (!LogIsOn() || format == nullptr)
        return 0;

    char raw[LogLineSize] = {};
    va_list arguments;
    va_start(arguments, format);
    // vsnprintf cuts the formatted text to 1023 bytes before escaping, which may shorten it
    // further.
    std::vsnprintf(raw, sizeof raw, format, arguments);
    va_end(arguments);
    char message[LogLineSize] = {};
    EscapeControls(raw, message);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);

    char line[LogLineSize] = {};
    const std::size_t length = FormatLogLine(line, message, local);
    AppendToFile(line, length);
    // The copy goes to standard output even when the file could not be opened. It is written
    // outside fileLock.
    CopyToStdout(line, length);
    return 1;
}

// The closing line goes to the file only, not to standard output, and carries no stamp.
void WriteLogExitLine() {
    if (!LogIsOn())
        return;
    static constexpr std::string_view ExitLine = "------Exit Log System-------\r\n";
    AppendToFile(ExitLine.data(), ExitLine.size());
}
