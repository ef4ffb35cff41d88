#include "discovery/DiscoveryLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

std::atomic<bool> LogEnabled{false};
char LogFilePath[LogPathSize] = {};

namespace {

// "*[DD::HH:MM:SS]\r\n"
constexpr std::size_t StampSize = 17;

bool LogIsOn() {
  return LogEnabled.load(std::memory_order_relaxed) && LogFilePath[0] != '\0';
}

// One open, one append, one close per line, so lines from several threads
// never interleave inside a line and the file is never held open.
void AppendToFile(const char* text, std::size_t length) {
  const int fd = ::open(LogFilePath, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, text, length);
  ::close(fd);
}

void CopyToStdout(const char* text, std::size_t length) {
  std::fwrite(text, 1, length, stdout);
  std::fflush(stdout);
}

}  // namespace

void SetDiscoveryLog(const char* path) {
  std::memset(LogFilePath, 0, LogPathSize);
  if (path != nullptr) std::strncpy(LogFilePath, path, LogPathSize - 1);
  LogEnabled = LogFilePath[0] != '\0';
}

std::size_t FormatLogLine(char (&line)[LogLineSize], std::string_view message, const std::tm& time) {
  const std::size_t room = LogLineSize - 1 - StampSize;
  if (message.size() > room) message = message.substr(0, room);
  const int length = std::snprintf(line, LogLineSize, "%.*s*[%02d::%02d:%02d:%02d]\r\n",
                                   static_cast<int>(message.size()), message.data(), time.tm_mday,
                                   time.tm_hour, time.tm_min, time.tm_sec);
  return length < 0 ? 0 : std::strlen(line);
}

int WriteLog(const char* format, ...) {
  if (!LogIsOn() || format == nullptr) return 0;

  char message[LogLineSize] = {};
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);

  char line[LogLineSize] = {};
  const std::size_t length = FormatLogLine(line, message, local);
  AppendToFile(line, length);
  CopyToStdout(line, length);
  return 1;
}

void WriteLogExitLine() {
  if (!LogIsOn()) return;
  static constexpr std::string_view ExitLine = "------Exit Log System-------\r\n";
  AppendToFile(ExitLine.data(), ExitLine.size());
}
