/*
 * Carries one Search over a UDP socket. Init opens a close-on-exec socket, lets the search
 * configure it, binds it and starts a receive thread, and retries later ports on ordinary
 * failures. The thread reads batches with recvmmsg into fixed slots, passes each datagram to
 * Accept and hands accepted entries to the sink. socketLock guards the socket and the receiving
 * flag shared by senders, Exit and the thread. Stopping sets bExitSock and shuts down the read
 * side; the thread then closes the socket and signals through stopLock, and WaitUntilStopped joins
 * it.
 */
#include "discovery/SearchDeviceThread.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "discovery/DiscoveryLog.h"
#include "discovery/LogTexts.h"
#include "discovery/Search.h"

using boost::asio::ip::udp;

namespace {

// A receive thread needs little stack; hundreds of them must fit anywhere.
constexpr std::size_t ReceiveThreadStack = 256 * 1024;

// Dotted text of a sender's address, without the printf that inet_ntop
// spends on every datagram.
void SetDottedText(std::string& text, const sockaddr_storage& sender) {
    text.clear();
    if (sender.ss_family != AF_INET)
        return;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&reinterpret_cast<const sockaddr_in&>(sender).sin_addr);
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0)
            text += '.';
        const unsigned value = bytes[i];
        if (value >= 100)
            text += static_cast<char>('0' + value / 100);
        if (value >= 10)
            text += static_cast<char>('0' + value / 10 % 10);
        text += static_cast<char>('0' + value % 10);
    }
}

// Out of descriptors, threads or memory: another port would fail the same way.
bool IsExhaustion(int value) {
    return value == EMFILE || value == ENFILE || value == ENOBUFS || value == ENOMEM || value == EAGAIN;
}

} // namespace

// Each slot holds maxDatagramSize bytes plus one for the zero that HandleDatagram writes after the
// data; with 1024 the stride is 1025.
CSearchDeviceThread::CSearchDeviceThread(boost::asio::io_context& io, Search& search, DeviceSink sink)
    : search(search), sink(std::move(sink)), socket(io), buffers(ReceiveBatch * (search.maxDatagramSize + 1)) {
    senderIP.reserve(16);
}

CSearchDeviceThread::~CSearchDeviceThread() {
    // bExitSock is set before the wake so that the receive loop leaves instead of waiting again.
    bExitSock = true;
    StopReceiving();
    WaitUntilStopped();
}

void CSearchDeviceThread::Init(const std::string& localAddress, int port, bool retry) {
    strIP = localAddress;
    nPort = port;
    bTestPort = retry;
    WriteLog(logtext::kWorkerInit, nPort, strIP.c_str(), nPort);
    while (true) {
        WriteLog(logtext::kWorkerCreate, nPort);
        // Opened close-on-exec from the start: a program started meanwhile on
        // another thread must never inherit a discovery port. Checked without an
        // exception: out of descriptors, even a sanitizer's checks of one fail.
        int failure = 0;
        const int descriptor = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (descriptor < 0) {
            failure = errno;
            WriteLog("SendThread %d : Create Search Device Work Thread Error : socket: %s   ", nPort,
                     std::strerror(failure));
        } else {
            try {
                CreateWorkThread(descriptor);
                return;
            } catch (const boost::system::system_error& error) {
                // Only a system_error carries an errno value; other exceptions leave failure at 0
                // and count as an ordinary failure that may retry.
                failure = error.code().value();
                ReportStartFailure(error);
            } catch (const std::exception& error) {
                ReportStartFailure(error);
            }
        }
        if (IsExhaustion(failure)) {
            WriteLog("SendThread %d : No Socket Or Thread Left, Search Skipped  ", nPort);
            return;
        }
        if (!bTestPort)
            return;
        WriteLog(logtext::kWorkerCreateFailed, nPort);
        // Example: starting at 1500 with retries allowed, the last port tried is 1520; the port
        // also never goes past 65535.
        if (testCount >= discovery::MaxPortRetries || nPort >= discovery::MaxPort)
            return;
        ++nPort;
        ++testCount;
        WriteLog(logtext::kWorkerPortTried, nPort, testCount, nPort);
    }
}

void CSearchDeviceThread::CreateWorkThread(int descriptor) {
    std::lock_guard guard(socketLock);
    try {
        // Until assign succeeds the socket does not own the descriptor, so it is closed here;
        // later throws leave closing to ReportStartFailure.
        socket.assign(udp::v4(), descriptor);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    // Configure runs on the open socket before the bind, which options such as address reuse need.
    search.Configure(socket, nPort);
    const auto address = strIP.empty() ? boost::asio::ip::address_v4::any() : boost::asio::ip::make_address_v4(strIP);
    socket.bind(udp::endpoint(address, static_cast<unsigned short>(nPort)));
    boost::thread::attributes attributes;
    attributes.set_stack_size(ReceiveThreadStack);
    thread = boost::thread(attributes, [this] { Run(); });
    // socketLock is still held when receiving becomes true, so a thread that ends at once cannot
    // clear the flag in FinishReceiving before it is set.
    receiving = true;
}

void CSearchDeviceThread::ReportStartFailure(const std::exception& error) {
    {
        std::lock_guard guard(socketLock);
        boost::system::error_code ignored;
        socket.close(ignored);
    }
    WriteLog(logtext::kWorkerCreateError, nPort, error.what());
}

void CSearchDeviceThread::Exit() {
    {
        std::lock_guard guard(socketLock);
        if (socket.is_open())
            search.Leave(socket, nPort);
    }
    bExitSock = true;
    StopReceiving();
    WriteLog(logtext::kWorkerExit, nPort, bExitSock ? 1 : 0);
}

// Closing a descriptor does not wake a thread blocked in a receive on Linux,
// and closing it under that thread would let the number be reused. Shutting
// the receive side down wakes the thread; the thread closes the socket itself.
void CSearchDeviceThread::StopReceiving() {
    std::lock_guard guard(socketLock);
    if (receiving) {
        ::shutdown(socket.native_handle(), SHUT_RD);
    } else {
        boost::system::error_code ignored;
        // Without a receive thread nothing else will close the socket, so it is closed here.
        socket.close(ignored);
    }
}

void CSearchDeviceThread::FinishReceiving() {
    {
        std::lock_guard guard(socketLock);
        boost::system::error_code ignored;
        // Closing and clearing receiving happen in one step under socketLock, so StopReceiving
        // never shuts down a descriptor that is already closed.
        socket.close(ignored);
        receiving = false;
    }
    std::lock_guard guard(stopLock);
    runReturned = true;
    stopped.notify_all();
}

bool CSearchDeviceThread::IsListening() const {
    std::lock_guard guard(socketLock);
    return receiving;
}

bool CSearchDeviceThread::WaitUntilStopped(std::chrono::steady_clock::time_point deadline) {
    // With no thread, or when called on the receive thread itself, there is nothing to join, since
    // a thread cannot join itself.
    if (!thread.joinable() || thread.get_id() == boost::this_thread::get_id())
        return true;
    {
        std::unique_lock guard(stopLock);
        if (!stopped.wait_until(guard, deadline, [this] { return runReturned; }))
            return false;
    }
    thread.join();
    return true;
}

int CSearchDeviceThread::SendSearchCommand() {
    WriteLog(logtext::kSendCommand, nPort, search.requestName);
    for (const SearchRequest& request : search.Requests(nPort)) {
        // The lock is taken per request, so Exit or a failed start can close the socket between
        // datagrams; a failed send is logged and the next request is still sent.
        std::lock_guard guard(socketLock);
        boost::system::error_code error;
        socket.send_to(boost::asio::buffer(request.bytes.data(), request.bytes.size()), request.target, 0, error);
        if (error)
            WriteLog(logtext::kSendError, nPort, search.requestName, error.message().c_str());
    }
    return 0;
}

void CSearchDeviceThread::ResetLastDevice() { search.ResetLastDevice(); }

int CSearchDeviceThread::Run() {
    WriteLog(logtext::kWorkerBegin, nPort);
    std::array<iovec, ReceiveBatch> vectors{};
    std::array<mmsghdr, ReceiveBatch> messages{};
    const int descriptor = socket.native_handle();
    while (!bExitSock) {
        // The headers are rebuilt on every pass because recvmmsg writes back into msg_namelen and
        // the lengths.
        for (std::size_t i = 0; i < ReceiveBatch; ++i) {
            vectors[i] = {Buffer(i), search.maxDatagramSize};
            messages[i].msg_hdr = {};
            messages[i].msg_hdr.msg_iov = &vectors[i];
            messages[i].msg_hdr.msg_iovlen = 1;
            messages[i].msg_hdr.msg_name = &senders[i];
            messages[i].msg_hdr.msg_namelen = sizeof senders[i];
        }
        WriteLog(logtext::kReceiveWait, nPort);
        // MSG_TRUNC makes each count the datagram's real length, so a datagram
        // longer than the buffer is recognised instead of arriving cut.
        const int count = ::recvmmsg(descriptor, messages.data(), ReceiveBatch, MSG_WAITFORONE | MSG_TRUNC, nullptr);
        if (bExitSock)
            break;
        if (count < 0) {
            // Interruptions and memory shortages are retried; any other error ends the loop, and
            // the thread then closes its socket.
            if (errno == EINTR || errno == ENOMEM || errno == ENOBUFS)
                continue;
            WriteLog(logtext::kReceiveSocketError, nPort, std::strerror(errno));
            break;
        }
        WriteLog(logtext::kReceiveReady, nPort);
        for (int i = 0; i < count; ++i)
            HandleDatagram(static_cast<std::size_t>(i), messages[i].msg_len);
    }
    FinishReceiving();
    return 0;
}

char* CSearchDeviceThread::Buffer(std::size_t index) { return buffers.data() + index * (search.maxDatagramSize + 1); }

void CSearchDeviceThread::HandleDatagram(std::size_t index, std::size_t length) {
    // Example: with a 1024-byte limit, a 1500-byte datagram reports 1500 through MSG_TRUNC and is
    // dropped, as is an empty one.
    if (length == 0 || length > search.maxDatagramSize)
        return;
    char* data = Buffer(index);
    data[length] = '\0';
    SetDottedText(senderIP, senders[index]);
    WriteLog(logtext::kReceivedDatagram, nPort, senderIP.c_str(), static_cast<int>(length));
    DeviceEntry entry;
    // A bad datagram must never end the receive loop.
    try {
        if (search.Accept(data, length, senderIP, nPort, entry)) {
            // Every accepted entry carries the search's source bit, whatever Accept put there, and
            // the sink gets the worker's current port as its handle.
            entry.sources = search.source;
            sink(entry, nPort);
        }
    } catch (const std::exception& error) {
        WriteLog(logtext::kReceiveHandleError, nPort, error.what());
    }
}
