/*
 * Builds the shared system font once, on first call, and returns it.
 */
#include "platform/ui/SystemFont.h"

#include "platform/gfx/Font.h"

namespace platform {

const Font& SystemFont() {
    static const Font font("MS Shell Dlg", 12);
    return font;
}

} // namespace platform
