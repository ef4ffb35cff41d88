#pragma once

#include <span>
#include <string>

namespace platform::shell {

// True when path names a regular file (not a link to one) that holds exactly bytes.
// Never blocks: a FIFO or device at the path is simply not such a file.
bool FileHolds(const std::string& path, std::span<const unsigned char> bytes);

// Replaces whatever is at path (a file, a planted link, a FIFO) with a regular file
// of bytes, mode 0644, in one rename: the new file is written under a fresh name in
// the same folder first, so a link is never followed and a reader or a crash never
// sees half a file. False, with nothing left behind and errno telling why, when any
// step fails.
bool ReplaceFile(const std::string& path, std::span<const unsigned char> bytes);

// ReplaceFile for a file that exists nowhere else (the user's settings): the new
// bytes reach the disk before the rename, so after a power cut the name holds the
// old file or the new one, never an empty one.
bool ReplaceFileDurably(const std::string& path, std::span<const unsigned char> bytes);

} // namespace platform::shell
