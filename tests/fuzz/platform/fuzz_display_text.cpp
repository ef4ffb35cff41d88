// Device bytes through the display-text cleaner: what comes out must be valid UTF-8
// for Pango, free of controls and bidirectional overrides, and clean already.

#include "platform/gfx/DisplayText.h"

#include <glib.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string clean = platform::CleanDisplayText({reinterpret_cast<const char*>(data), size});
    if (!g_utf8_validate(clean.data(), gssize(clean.size()), nullptr))
        __builtin_trap();
    for (const gchar* p = clean.data(); p < clean.data() + clean.size(); p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))
            __builtin_trap();
    }
    if (platform::CleanDisplayText(clean) != clean)
        __builtin_trap();
    return 0;
}
