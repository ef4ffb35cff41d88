#pragma once

#include <string>
#include <string_view>

// The data folder below the data home, with the layout file of the
// current language and the skin images. Every start rewrites all of it.

std::string GetDataFolder();     // base + "/OrvelSearchTools"
std::string GetPictureFolder();  // base + "/OrvelSearchTools/Picture"
std::string GetLayoutFilePath(); // data folder + "/WndLayoutInfo.xml"

// The data home of a fresh account may not exist yet: creates it with its parents,
// the last one private to the user, as desktops do on first use. True when it exists.
bool EnsureDataHome();

// Creates the two folders (one level each: the base folder must exist) and writes
// every data file. Each folder must end up a directory of this user (a link to one
// counts). False on the first failure; files written before it stay.
bool InstallDataFiles();
// After a failed installation: the path it failed on and why ("PATH: reason").
std::string InstallProblem();

// Writes the layout variant of GetUiLanguage() to the layout file.
bool InstallLayoutFile();

// Writes the mask bitmap and the seven skin images, in that order.
bool InstallSkinImages();

// Lets the image loader show the installed skin images from the pixels built into the
// program, as long as the files hold the bytes that were installed.
void UseDecodedSkinImages();

// Copies one embedded resource into a file unless it already holds those bytes; the
// file is replaced whole (never written through a link, never left half written).
// False when the type or path is empty, the resource does not exist, or the file
// cannot be replaced.
bool WriteResourceToFile(int id, std::string_view type, const std::string& path);
