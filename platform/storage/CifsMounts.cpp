/*
 * Reads kernel SMB mounts from mountinfo text. Each line is split on spaces, and the fields after
 * the "-" separator give the file system type and source. Escaped octal sequences are decoded in
 * the mount point and the source. Only cifs and smb3 mounts with an absolute mount point and a
 * //server source become connections.
 */
#include "platform/storage/CifsMounts.h"

#include <fstream>
#include <sstream>

namespace platform {

namespace {

// mountinfo writes space, tab, newline and backslash as \ and three octal digits.
std::string Unescape(std::string_view field) {
    // e.g. "/mnt/my\040share" decodes to "/mnt/my share", since 0*64 + 4*8 + 0 = 32. A backslash
    // not followed by three octal digits is kept as written.
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() &&
            field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos) {
            out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Runs of spaces give no empty fields, because a space found at position 0 is skipped rather than
// pushed.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        size_t space = line.find(' ');
        if (space != 0) {
            fields.push_back(line.substr(0, space));
        }
        line = space == line.npos ? std::string_view{} : line.substr(space + 1);
    }
    return fields;
}

} // namespace

std::vector<NetworkConnection> ParseCifsMounts(std::string_view mountinfo) {
    std::vector<NetworkConnection> mounts;
    while (!mountinfo.empty()) {
        size_t newline = mountinfo.find('\n');
        std::string_view line = mountinfo.substr(0, newline);
        // A last line without a trailing newline is still parsed.
        mountinfo = newline == mountinfo.npos ? std::string_view{} : mountinfo.substr(newline + 1);

        // ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPEROPTIONS
        auto fields = SplitFields(line);
        // The search starts at field 6 because six fixed fields come before any optional ones.
        // Finding the "-" there also ensures fields[4] exists.
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") {
            ++dash;
        }
        // The line needs a type and a source after "-"; other file systems are skipped.
        if (dash + 2 >= fields.size() || (fields[dash + 1] != "cifs" && fields[dash + 1] != "smb3")) {
            continue;
        }
        std::string mountPoint = Unescape(fields[4]);
        std::string source = Unescape(fields[dash + 2]);
        if (mountPoint.empty() || mountPoint.front() != '/' || !source.starts_with("//")) {
            continue;
        }
        // "//nas/share" gives "nas"; with no '/' after the host, as in "//nas", npos makes substr
        // take the rest. A source like "///x" yields an empty server and is dropped.
        std::string server = source.substr(2, source.find('/', 2) - 2);
        if (!server.empty()) {
            mounts.push_back({server, source, mountPoint});
        }
    }
    return mounts;
}

std::vector<NetworkConnection> ReadCifsMounts(const std::string& mountinfoPath) {
    std::ifstream file(mountinfoPath);
    std::stringstream text;
    // An unreadable file leaves the stream empty, so parsing returns no mounts.
    text << file.rdbuf();
    return ParseCifsMounts(text.str());
}

} // namespace platform
