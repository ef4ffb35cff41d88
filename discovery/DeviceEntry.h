#pragma once
// One found device: a plain fixed-size record copied by value everywhere.

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr int DEVICE_KIND_RESPONSE = 1;
inline constexpr int DEVICE_KIND_ALIVE = 2;
inline constexpr int DEVICE_KIND_BYEBYE = 4;

inline constexpr std::size_t DeviceTextSize = 32;
inline constexpr int DefaultLifetime = 60;

// Texts are NUL-terminated bytes exactly as they came from the network
// (UTF-8 where they are shown), at most 31 bytes, zero-padded.
struct DeviceEntry {
  char device_id[DeviceTextSize];
  char ip_address[DeviceTextSize];
  char host_name[DeviceTextSize];
  char product[DeviceTextSize];
  char extra_info[DeviceTextSize];
  char os_version[DeviceTextSize];
  char vendor[DeviceTextSize];
  std::int32_t kind;
  std::int32_t lifetime;
  std::int32_t age;
};

// The empty entry every producer starts from: texts zero, kind 0, lifetime 60, age 0.
void InitDeviceEntry(DeviceEntry& entry);

// True when all seven texts are equal; the integers take no part.
bool IsSameDevice(const DeviceEntry& a, const DeviceEntry& b);

// A worker's repeat test: the same texts and the same kind. A byebye after an
// alive with the same texts is news, not a repeat.
bool IsRepeatedReport(const DeviceEntry& a, const DeviceEntry& b);

// Copies at most 31 bytes of text (up to its first NUL) and zero-pads the field.
void SetDeviceText(char (&field)[DeviceTextSize], std::string_view text);

// A field's text up to its NUL (at most 32 bytes).
std::string_view DeviceText(const char (&field)[DeviceTextSize]);
