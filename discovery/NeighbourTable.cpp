/*
 * Turns /proc/net/arp text into an address-to-MAC map and reads that file. NeighbourCache keeps
 * the last map under one mutex. StartRound marks the map stale, so the next Mac reads the table
 * again. Within a round, Mac reads again only for an address it does not know, and only while
 * TakeReread's token bucket grants it.
 */
#include "discovery/NeighbourTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <utility>

namespace {

// ATF_COM of <net/if_arp.h>: the entry holds a hardware address that answered.
constexpr unsigned long CompleteFlag = 0x2;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Plain loops, not find_first_of: every read of the table splits each of up to
// a thousand lines, and the set searches cost ten times as much.
std::string_view NextField(std::string_view& line) {
    // Skips leading blanks, takes the next run of non-blanks, and consumes the line through it;
    // when the line is used up it returns an empty view.
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    std::size_t end = start;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    const std::string_view field = line.substr(start, end - start);
    line.remove_prefix(end);
    return field;
}

unsigned long HexValue(std::string_view text) {
    unsigned long value = 0;
    // A value without "0x", without digits, or with a non-hex tail gives 0. For example "0x2"
    // gives 2, while "0x" and "2" give 0. A flags value of 0 has no CompleteFlag, so the header
    // line ("Flags") is skipped as well.
    if (text.size() < 3 || text.substr(0, 2) != "0x")
        return 0;
    const auto [end, status] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return status == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Lower-case "aa:bb:cc:dd:ee:ff" of a unicast device, else empty.
std::string DeviceMac(std::string_view text) {
    // 17 bytes are six hex pairs and five colons.
    if (text.size() != 17)
        return {};
    std::string mac(text);
    bool zero = true;
    bool broadcast = true;
    for (std::size_t i = 0; i < mac.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(mac[i]);
        if (i % 3 == 2) {
            if (c != ':')
                return {};
            continue;
        }
        // The kernel writes ASCII, whatever the locale.
        const bool digit = c >= '0' && c <= '9';
        // Setting bit 0x20 lowers A to F and leaves digits as they are.
        const unsigned char lower = c | 0x20;
        if (!digit && !(lower >= 'a' && lower <= 'f'))
            return {};
        mac[i] = static_cast<char>(digit ? c : lower);
        zero = zero && mac[i] == '0';
        broadcast = broadcast && mac[i] == 'f';
    }
    unsigned firstOctet = 0;
    std::from_chars(mac.data(), mac.data() + 2, firstOctet, 16);
    // Bit 0 of the first octet marks a group address, so "01:00:5e:..." maps to empty, like the
    // all-'0' and all-'f' forms.
    if (zero || broadcast || (firstOctet & 1) != 0)
        return {};
    return mac;
}

} // namespace

std::unordered_map<std::string, std::string> ParseNeighbourTable(std::string_view arpText) {
    std::unordered_map<std::string, std::string> macs;
    macs.reserve(arpText.size() / 64); // an entry's line is about 80 bytes
    while (!arpText.empty()) {
        const std::size_t end = arpText.find('\n');
        std::string_view line = arpText.substr(0, end);
        // A last line without '\n' is still read.
        arpText.remove_prefix(end == std::string_view::npos ? arpText.size() : end + 1);
        const std::string_view address = NextField(line);
        NextField(line); // hardware type
        const unsigned long flags = HexValue(NextField(line));
        const std::string_view mac = NextField(line);
        // An entry that is complete but has an unusable MAC is stored as empty. Mac finds it and
        // returns empty without spending a re-read, whereas an absent address can trigger a
        // re-read.
        if ((flags & CompleteFlag) != 0)
            macs.emplace(address, DeviceMac(mac));
    }
    return macs;
}

std::string ReadNeighbourTable() {
    // O_CLOEXEC keeps the descriptor out of any process started while it is open.
    const int descriptor = ::open("/proc/net/arp", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    // The buffer is not zeroed; only the filled bytes are copied out. A table larger than the
    // limit is cut.
    const auto text = std::make_unique_for_overwrite<char[]>(NeighbourTableReadLimit);
    std::size_t filled = 0;
    // /proc text may arrive over several reads. EINTR is retried, while 0 or an error ends the
    // loop with whatever was read.
    while (filled < NeighbourTableReadLimit) {
        const ssize_t count = ::read(descriptor, text.get() + filled, NeighbourTableReadLimit - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return std::string(text.get(), filled);
}

NeighbourCache::NeighbourCache(std::function<std::string()> read, std::function<Clock::time_point()> now)
    : read(std::move(read)), now(std::move(now)) {}

std::string NeighbourCache::Mac(std::string_view address) {
    std::lock_guard guard(lock);
    const std::string key(address);
    auto found = macs.find(key);
    // A stale map is read anew whatever the bucket holds. A miss reads anew only when a token is
    // granted; otherwise the caller gets empty from the current map.
    if (stale || (found == macs.end() && TakeReread(now()))) {
        // The file is read under the lock: reports that meet a read wait for
        // its result instead of reading again.
        macs = ParseNeighbourTable(read());
        stale = false;
        found = macs.find(key);
    }
    return found == macs.end() ? std::string() : found->second;
}

bool NeighbourCache::TakeReread(Clock::time_point time) {
    // earned counts the whole intervals since refilled. From an empty bucket, 250 ms later earned
    // is 2, so rereads becomes 2 and refilled moves on 200 ms; the remaining 50 ms counts toward
    // the next token. Filling up to RereadBurst instead resets refilled to time and drops the
    // remainder.
    const auto earned = (time - refilled) / RereadInterval;
    if (earned >= RereadBurst - rereads) {
        rereads = RereadBurst;
        refilled = time;
    } else if (earned > 0) {
        rereads += static_cast<int>(earned);
        refilled += earned * RereadInterval;
    }
    if (rereads == 0)
        return false;
    --rereads;
    return true;
}

void NeighbourCache::StartRound() {
    std::lock_guard guard(lock);
    // The re-read this forces costs no token.
    stale = true;
}
