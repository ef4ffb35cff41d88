#pragma once

#include <string_view>

// Where the window's files live below the data home. The installer writes them and the
// window reads them, so both take the names from here. Paths are written as the layout
// file writes them, with backslashes and a leading separator, for JoinLayoutPath.
namespace data_folder {

inline constexpr std::string_view kFolder = "\\OrvelSearchTools";
inline constexpr std::string_view kLayoutFile = "\\OrvelSearchTools\\WndLayoutInfo.xml";
inline constexpr std::string_view kPictureFolder = "\\OrvelSearchTools\\Picture";

// Pictures the window loads by name rather than through its layout file.
inline constexpr std::string_view kMaskBitmap = "\\SearchDevice_BlackGround.bmp";
inline constexpr std::string_view kHeaderBackground = "\\headerbackground.png";
inline constexpr std::string_view kHeaderClip = "\\headerclip.png";

} // namespace data_folder
