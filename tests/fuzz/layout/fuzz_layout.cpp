// Feeds layout documents to the reader and texts to the value parsers. The first byte
// picks the target; seeds: the shipped layouts behind a zero byte.

#include "layout/LayoutParsers.h"
#include "layout/LayoutReader.h"
#include "layout/StyleNames.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 6) {
    case 0: {
        DialogInfo info;
        try {
            ReadLayoutText(info, text, 201, "Standard");
        } catch (const LayoutError&) {
            // A missing attribute is a reported outcome, not a fault.
        }
        break;
    }
    case 1: {
        platform::ColorRef color = 0;
        ParseColor(text, color);
        break;
    }
    case 2: {
        platform::Rect rect;
        ParseRect(text, rect);
        break;
    }
    case 3: {
        platform::Point point;
        ParseOffset(text, point);
        break;
    }
    case 4: {
        uint32_t bits = 0;
        ParseStyle(text, bits);
        break;
    }
    default: ParseNumber(text);
    }
    return 0;
}
