#pragma once
// nimbrel-search --watch: every change of the device table as one JSON line,
// as it happens, a search every period (at least a second), until SIGINT or
// SIGTERM.

#include <chrono>
#include <cstdio>

class DeviceTable;

// Blocks SIGINT and SIGTERM in the calling thread and every thread it starts
// later, and returns a signalfd for them (-1 without one). Call it before
// discovery starts its threads, or one of them takes the signal and dies of it.
int BlockStopSignals();

// Discovery must be started; the table is watched from before the first
// search. Returns when the stop descriptor becomes readable.
void WatchDevices(DeviceTable& table, std::chrono::milliseconds period, int stop, std::FILE* out);
