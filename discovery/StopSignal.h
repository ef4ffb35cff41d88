#pragma once
// A descriptor that becomes readable once raised: a blocking fetch on a
// receive thread polls it beside its socket and gives up when the worker stops.

class StopSignal {
public:
    // Logs, naming owner, when no eventfd is left: then Fd() is -1 and a
    // fetch runs to its own time limit.
    explicit StopSignal(const char* owner);
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    int Fd() const { return fd; }

private:
    const int fd;
};
