#pragma once
// The SSDP parser shared by the multicast and the per-address workers.

#include <string_view>

#include "discovery/DeviceEntry.h"

// Turns an SSDP message (a response or a NOTIFY carrying the firmware mark
// and a USN with a UUID) into an entry. senderIP is the address when the
// message has no LOCATION header. False when the message is not a device's.
bool ParseSsdpMessage(std::string_view text, std::string_view senderIP, DeviceEntry& entry);
