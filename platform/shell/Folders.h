#pragma once

#include <string>
#include <string_view>

namespace platform::shell {

// The folder every data path of the program hangs below: $XDG_DATA_HOME, or
// ~/.local/share when it is unset or not absolute. Never created here. Empty when
// neither the variable nor a home folder can be found.
std::string GetDataHomePath();

// Where the user's settings live: $XDG_CONFIG_HOME, or ~/.config under the same
// rules as the data home.
std::string GetConfigHomePath();

// Joins a path written with backslashes ("\OrvelSearchTools\Picture\logo.png") to a
// base folder. No separator is added: the written path brings its own leading one.
std::string JoinLayoutPath(std::string_view base, std::string_view writtenPath);

bool IsDirectory(const std::string& path);

// A directory owned by this user, reached through links if need be: a link to the
// user's own directory is how some people move data elsewhere, a link to anyone
// else's (or to something else) is not a folder to write into.
bool IsOwnDirectory(const std::string& path);

// Creates one level; the parent must exist.
bool CreateDirectory(const std::string& path);

} // namespace platform::shell
