/*
 * Remembers a search's last accepted report under a lock and refuses one identical to it;
 * ResetLastDevice forgets it, then starts the search's cycle.
 */
#include "discovery/Search.h"

void Search::ResetLastDevice() {
    {
        std::lock_guard guard(lastDeviceLock);
        InitDeviceEntry(lastDevice);
    }
    StartCycle();
}

bool Search::TakeIfNew(const DeviceEntry& entry, bool forgetRepeat) {
    std::lock_guard guard(lastDeviceLock);
    if (IsRepeatedReport(entry, lastDevice)) {
        if (forgetRepeat)
            InitDeviceEntry(lastDevice);
        return false;
    }
    lastDevice = entry;
    return true;
}
