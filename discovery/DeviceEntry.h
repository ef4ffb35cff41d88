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

// Which kinds of search saw a device, as bits of DeviceEntry::sources: the
// program's own probe and private-group SSDP, standard-group SSDP,
// WS-Discovery and DNS-SD.
inline constexpr std::uint32_t DEVICE_SOURCE_OWN = 1;
inline constexpr std::uint32_t DEVICE_SOURCE_SSDP = 2;
inline constexpr std::uint32_t DEVICE_SOURCE_WSD = 4;
inline constexpr std::uint32_t DEVICE_SOURCE_DNSSD = 8;

// An admin page address longer than this is not kept rather than cut.
inline constexpr std::size_t AdminUrlSize = 256;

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
    std::uint32_t sources;
    // The device's own web page when a search learned it, else empty.
    char admin_url[AdminUrlSize];
    // The hardware address as "aa:bb:cc:dd:ee:ff" when a search learned it, else empty.
    char mac[DeviceTextSize];
};

// The empty entry every producer starts from: texts zero, kind 0, lifetime 60, age 0.
void InitDeviceEntry(DeviceEntry& entry);

// True when all seven texts, the admin URL and the MAC are equal; the integers take no part.
bool IsSameDevice(const DeviceEntry& a, const DeviceEntry& b);

// A worker's repeat test: the same texts and the same kind. A byebye after an
// alive with the same texts is news, not a repeat.
bool IsRepeatedReport(const DeviceEntry& a, const DeviceEntry& b);

// Copies at most 31 bytes of text (up to its first NUL) and zero-pads the field.
void SetDeviceText(char (&field)[DeviceTextSize], std::string_view text);

// A field's text up to its NUL (at most 32 bytes).
std::string_view DeviceText(const char (&field)[DeviceTextSize]);

// The admin URL, or false (and the field emptied) when it does not fit.
bool SetAdminUrl(DeviceEntry& entry, std::string_view url);
std::string_view AdminUrl(const DeviceEntry& entry);

// What a row holds after report arrives for the address of stored: the own
// protocols' texts win over other sources', sources add up, and a known admin
// URL or MAC stays until a report brings another.
DeviceEntry MergeReport(const DeviceEntry& stored, const DeviceEntry& report);
