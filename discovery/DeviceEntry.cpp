#include "discovery/DeviceEntry.h"

#include <cstring>

void InitDeviceEntry(DeviceEntry& entry) {
  std::memset(&entry, 0, sizeof entry);
  entry.lifetime = DefaultLifetime;
}

bool IsSameDevice(const DeviceEntry& a, const DeviceEntry& b) {
  return std::strncmp(a.device_id, b.device_id, DeviceTextSize) == 0 &&
         std::strncmp(a.ip_address, b.ip_address, DeviceTextSize) == 0 &&
         std::strncmp(a.host_name, b.host_name, DeviceTextSize) == 0 &&
         std::strncmp(a.product, b.product, DeviceTextSize) == 0 &&
         std::strncmp(a.extra_info, b.extra_info, DeviceTextSize) == 0 &&
         std::strncmp(a.os_version, b.os_version, DeviceTextSize) == 0 &&
         std::strncmp(a.vendor, b.vendor, DeviceTextSize) == 0;
}

bool IsRepeatedReport(const DeviceEntry& a, const DeviceEntry& b) {
  return a.kind == b.kind && IsSameDevice(a, b);
}

void SetDeviceText(char (&field)[DeviceTextSize], std::string_view text) {
  const std::size_t end = text.find('\0');
  if (end != std::string_view::npos) text = text.substr(0, end);
  if (text.size() > DeviceTextSize - 1) text = text.substr(0, DeviceTextSize - 1);
  std::memset(field, 0, DeviceTextSize);
  if (!text.empty()) std::memcpy(field, text.data(), text.size());
}

std::string_view DeviceText(const char (&field)[DeviceTextSize]) {
  return {field, strnlen(field, DeviceTextSize)};
}
