#include "platform/gfx/DisplayText.h"

#include <glib.h>

namespace platform {

namespace {

bool Dropped(gunichar c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

std::string CleanDisplayText(std::string_view bytes) {
    // Malformed bytes (and NUL) become U+FFFD here, so the walk below sees only
    // whole characters and ends at the terminator.
    gchar* valid = g_utf8_make_valid(bytes.data(), gssize(bytes.size()));
    std::string out;
    out.reserve(bytes.size());
    for (const gchar* p = valid; *p;) {
        const gchar* next = g_utf8_next_char(p);
        if (!Dropped(g_utf8_get_char(p)))
            out.append(p, size_t(next - p));
        p = next;
    }
    g_free(valid);
    return out;
}

} // namespace platform
