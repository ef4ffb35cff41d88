#pragma once
// What the rest of the program uses of discovery: the device table with its
// change notices, the start, the search cycle, the stop, and the address
// rule. No Boost type appears here; the sockets and threads stay inside.

#include <chrono>

#include "discovery/DeviceEntry.h"
#include "discovery/DeviceSubscription.h"
#include "discovery/DeviceTable.h"
#include "discovery/HttpUrl.h"
#include "discovery/Ipv4Address.h"

// One search cycle on every search: the requests go out now and are repeated
// within the first second.
int SendSearchDeviceCommand();
// Starts or stops the searches of other devices than the own protocols'.
void SetStandardSources(bool on);
// Tells every worker to exit and writes the log's closing line; returns at once.
void ExitSearchDevice();
// Waits until every receive thread has returned, at most limit. False when
// one still runs at the limit.
bool WaitSearchDeviceStopped(std::chrono::milliseconds limit = std::chrono::seconds(2));
