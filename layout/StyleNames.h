#pragma once

#include <cstdint>
#include <string_view>

// Window style bits a layout names in words. Several values coincide: they belong to
// different control kinds.
namespace style {
inline constexpr uint32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WS_VISIBLE = 0x10000000;
inline constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr uint32_t WS_VSCROLL = 0x00200000;
inline constexpr uint32_t TVS_SHOWSELALWAYS = 0x00000020;
inline constexpr uint32_t TVS_HASBUTTONS = 0x00000001;
inline constexpr uint32_t TVS_HASLINES = 0x00000002;
inline constexpr uint32_t TVS_INFOTIP = 0x00000800;
inline constexpr uint32_t LVS_OWNERDRAWFIXED = 0x00000400;
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr uint32_t LVS_REPORT = 0x00000001;
inline constexpr uint32_t CBS_DROPDOWN = 0x00000002;
inline constexpr uint32_t CBS_AUTOHSCROLL = 0x00000040;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x00000080;
inline constexpr uint32_t ES_NUMBER = 0x00002000;
inline constexpr uint32_t ES_READONLY = 0x00000800;
} // namespace style

// ORs the value of every known name found anywhere in the text (case matters; the
// separator plays no part). Unknown words add nothing.
void ParseStyle(std::string_view text, uint32_t& styleBits);
