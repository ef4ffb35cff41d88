#pragma once
// The UDP transport of one search: a socket, its receive thread, the sends of
// the search's requests, a clean stop. Accepted entries go to the sink.

#include <sys/socket.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <boost/thread/thread.hpp>

#include "discovery/DeviceEntry.h"
#include "discovery/Protocol.h"

class Search;

// Receives each accepted entry with the port of the worker that got it.
using DeviceSink = std::function<void(const DeviceEntry& entry, int port)>;

class CSearchDeviceThread {
public:
    // The io_context only holds the socket (it is never run), so every worker
    // of a coordinator shares one and its descriptors.
    CSearchDeviceThread(boost::asio::io_context& io, Search& search, DeviceSink sink);
    // Stops and joins the receive thread.
    ~CSearchDeviceThread();
    CSearchDeviceThread(const CSearchDeviceThread&) = delete;
    CSearchDeviceThread& operator=(const CSearchDeviceThread&) = delete;

    // Binds localAddress (empty: any) and port, then starts receiving. With
    // retry a taken port moves the worker on to the next ones, at most
    // MaxPortRetries times and never past 65535.
    void Init(const std::string& localAddress, int port, bool retry);
    // Sets the exit flag and wakes the receive thread, which closes the socket
    // and leaves Run.
    void Exit();
    // Sends one round of the search's requests; failures are logged.
    int SendSearchCommand();
    void ResetLastDevice();

    int Port() const { return nPort; }
    bool IsListening() const;
    // Blocks until Run has returned, or until deadline; false when it still runs.
    bool WaitUntilStopped(
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());

private:
    // Configures and binds the open socket descriptor (which it takes over)
    // and starts the thread; throws.
    void CreateWorkThread(int descriptor);
    // Closes the socket and logs why the start failed.
    void ReportStartFailure(const std::exception& error);
    void StopReceiving();
    void FinishReceiving();
    int Run();
    void HandleDatagram(std::size_t index, std::size_t length);

    Search& search;
    const DeviceSink sink;
    boost::asio::ip::udp::socket socket;
    std::string strIP;
    int nPort = discovery::FirstMultiCommandPort;
    int testCount = 0;
    std::atomic<bool> bExitSock{false};
    bool bTestPort = false;

    // Guards the socket's open/close/send against each other; the blocked
    // receive only reads the descriptor, which stays valid until Run closes it.
    mutable std::mutex socketLock;
    bool receiving = false;
    std::mutex stopLock;
    std::condition_variable stopped;
    bool runReturned = false;
    boost::thread thread;

    // One receive call takes up to ReceiveBatch datagrams; each buffer has a
    // byte beyond the search's largest datagram for the terminating zero.
    static constexpr std::size_t ReceiveBatch = 16;
    char* Buffer(std::size_t index);
    std::vector<char> buffers;
    std::array<sockaddr_storage, ReceiveBatch> senders{};
    std::string senderIP;
};
