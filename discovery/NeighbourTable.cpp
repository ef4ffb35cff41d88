#include "discovery/NeighbourTable.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cerrno>
#include <cstddef>
#include <memory>

namespace {

// ATF_COM of <net/if_arp.h>: the entry holds a hardware address that answered.
constexpr unsigned long CompleteFlag = 0x2;

std::string_view NextField(std::string_view& line) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    const std::size_t end = line.find_first_of(" \t");
    const std::string_view field = line.substr(0, end);
    line.remove_prefix(end == std::string_view::npos ? line.size() : end);
    return field;
}

unsigned long HexValue(std::string_view text) {
    unsigned long value = 0;
    if (text.size() < 3 || text.substr(0, 2) != "0x")
        return 0;
    const auto [end, status] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
    return status == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Lower-case "aa:bb:cc:dd:ee:ff" of a unicast device, else empty.
std::string DeviceMac(std::string_view text) {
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
        if (!std::isxdigit(c))
            return {};
        mac[i] = static_cast<char>(std::tolower(c));
        zero = zero && mac[i] == '0';
        broadcast = broadcast && mac[i] == 'f';
    }
    unsigned firstOctet = 0;
    std::from_chars(mac.data(), mac.data() + 2, firstOctet, 16);
    if (zero || broadcast || (firstOctet & 1) != 0)
        return {};
    return mac;
}

} // namespace

std::string ParseNeighbourMac(std::string_view arpText, std::string_view address) {
    if (address.empty())
        return {};
    while (!arpText.empty()) {
        const std::size_t end = arpText.find('\n');
        std::string_view line = arpText.substr(0, end);
        arpText.remove_prefix(end == std::string_view::npos ? arpText.size() : end + 1);
        if (NextField(line) != address)
            continue;
        NextField(line); // hardware type
        const unsigned long flags = HexValue(NextField(line));
        const std::string_view mac = NextField(line);
        if ((flags & CompleteFlag) != 0)
            return DeviceMac(mac);
    }
    return {};
}

std::string NeighbourMac(std::string_view address) {
    const int descriptor = ::open("/proc/net/arp", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    const auto text = std::make_unique_for_overwrite<char[]>(NeighbourTableReadLimit);
    std::size_t filled = 0;
    while (filled < NeighbourTableReadLimit) {
        const ssize_t count = ::read(descriptor, text.get() + filled, NeighbourTableReadLimit - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return ParseNeighbourMac(std::string_view(text.get(), filled), address);
}
