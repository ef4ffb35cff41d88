/*
 * Fills, compares and merges the fixed-size DeviceEntry records that workers report and the table
 * stores. Texts go in through SetDeviceText and SetAdminUrl, which stop at the first NUL and
 * zero-pad, so the strnlen-bounded reads in DeviceText and AdminUrl stay inside their field.
 * MergeReport folds a new report into a stored entry for the same address.
 */
#include "discovery/DeviceEntry.h"

#include <cstring>

void InitDeviceEntry(DeviceEntry& entry) {
    // Zeroing the whole record empties every text and zeroes every integer before the default
    // lifetime is set.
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
           std::strncmp(a.vendor, b.vendor, DeviceTextSize) == 0 &&
           std::strncmp(a.admin_url, b.admin_url, AdminUrlSize) == 0 && std::strncmp(a.mac, b.mac, DeviceTextSize) == 0;
}

bool IsRepeatedReport(const DeviceEntry& a, const DeviceEntry& b) { return a.kind == b.kind && IsSameDevice(a, b); }

void SetDeviceText(char (&field)[DeviceTextSize], std::string_view text) {
    // Bytes after an embedded NUL are dropped first; then anything over 31 bytes is cut, so 40
    // bytes keep the first 31 and field[31] stays the terminator.
    const std::size_t end = text.find('\0');
    if (end != std::string_view::npos)
        text = text.substr(0, end);
    if (text.size() > DeviceTextSize - 1)
        text = text.substr(0, DeviceTextSize - 1);
    std::memset(field, 0, DeviceTextSize);
    if (!text.empty())
        std::memcpy(field, text.data(), text.size());
}

std::string_view DeviceText(const char (&field)[DeviceTextSize]) { return {field, strnlen(field, DeviceTextSize)}; }

bool SetAdminUrl(DeviceEntry& entry, std::string_view url) {
    // The field is emptied before the check, so a URL of 256 bytes or more, or one holding a NUL,
    // leaves it empty rather than keeping the old URL.
    std::memset(entry.admin_url, 0, AdminUrlSize);
    if (url.size() >= AdminUrlSize || url.find('\0') != std::string_view::npos)
        return false;
    std::memcpy(entry.admin_url, url.data(), url.size());
    return true;
}

std::string_view AdminUrl(const DeviceEntry& entry) {
    return {entry.admin_url, strnlen(entry.admin_url, AdminUrlSize)};
}

DeviceEntry MergeReport(const DeviceEntry& stored, const DeviceEntry& report) {
    // The stored texts survive only when the stored entry has the own source and the report lacks
    // it; stored SSDP with a WSD report takes the report's texts.
    const bool reportWins = (report.sources & DEVICE_SOURCE_OWN) != 0 || (stored.sources & DEVICE_SOURCE_OWN) == 0;
    DeviceEntry merged = reportWins ? report : stored;
    merged.lifetime = report.lifetime;
    merged.age = report.age;
    merged.sources = stored.sources | report.sources;
    // An empty admin URL or MAC in the report keeps the stored one.
    std::memcpy(merged.admin_url, report.admin_url[0] != '\0' ? report.admin_url : stored.admin_url, AdminUrlSize);
    std::memcpy(merged.mac, report.mac[0] != '\0' ? report.mac : stored.mac, DeviceTextSize);
    return merged;
}
