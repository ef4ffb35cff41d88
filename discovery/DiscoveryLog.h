#pragma once
// The discovery trace: printf-style lines, each stamped and ended with CR LF,
// appended to LogFilePath and copied to standard output while the log is on.

#include <atomic>
#include <cstddef>
#include <ctime>
#include <string_view>

inline constexpr std::size_t LogPathSize = 4096;
inline constexpr std::size_t LogLineSize = 1024; // buffer size; a line holds at most 1023

// Written at start-up before any worker exists, then only read.
extern std::atomic<bool> LogEnabled;
extern char LogFilePath[LogPathSize];

// A file that reaches this size is renamed to PATH.1 (replacing the one
// before) and a new file is begun, so a storm of datagrams cannot fill a disk.
inline constexpr std::size_t DefaultLogFileCap = 10 * 1024 * 1024;

// Switches the log on with a path, or off (and clears the path) with null or
// "". The file stays open while the log is on, so lines still reach it when
// the process runs out of descriptors.
void SetDiscoveryLog(const char* path, std::size_t fileCap = DefaultLogFileCap);

// Returns 1 when a line was produced, 0 when the log is off or format is null.
// Control characters in the message (device texts may carry any) are written
// as \xNN, so every line stays one line.
int WriteLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The closing line, written once at shutdown when the log is on.
void WriteLogExitLine();

// Builds "message*[DD::HH:MM:SS]\r\n" into line; the message is cut so that the
// stamp and the line end always fit. Returns the line's length (at most 1023).
std::size_t FormatLogLine(char (&line)[LogLineSize], std::string_view message, const std::tm& time);
