#include "platform/gfx/Text.h"

#include "platform/gfx/FontSetup.h"
#include "platform/gfx/TextLayout.h"
#include "platform/gfx/Utf16.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <list>
#include <pango/pangocairo.h>
#include <unordered_map>

namespace platform {

namespace gfx_internal {

namespace {

// Everything a layout depends on, packed into one string key.
std::string LayoutKey(std::string_view text, const Font& font, const RectF& box, const TextFormat& format) {
    const double numbers[] = {font.EmSize(), box.width, box.height};
    const char flags[] = {static_cast<char>(format.align), static_cast<char>(format.lineAlign),
                          static_cast<char>(format.ellipsis)};
    std::string key;
    key.reserve(sizeof numbers + sizeof flags + font.Family().size() + text.size() + 1);
    key.append(reinterpret_cast<const char*>(numbers), sizeof numbers);
    key.append(flags, sizeof flags);
    key += font.Family();
    key += '\0';
    key += text;
    return key;
}

// Pango units are int: a box too large to express is as good as unbounded.
int ToPangoUnits(double pixels) {
    return static_cast<int>(std::min(pixels * PANGO_SCALE, static_cast<double>(INT_MAX)));
}

PangoAlignment ToPango(TextAlign align) {
    switch (align) {
    case TextAlign::Center: return PANGO_ALIGN_CENTER;
    case TextAlign::Far: return PANGO_ALIGN_RIGHT;
    case TextAlign::Near: break;
    }
    return PANGO_ALIGN_LEFT;
}

// Where a run of length `used` starts in a span of `span` (0 = unbounded, aligned on
// the starting point as if the span shrank to it).
double AlignedStart(TextAlign align, double span, double used) {
    switch (align) {
    case TextAlign::Center: return (span - used) / 2;
    case TextAlign::Far: return span - used;
    case TextAlign::Near: break;
    }
    return 0;
}

PlacedLayout Build(std::string_view text, const Font& font, const RectF& box, const TextFormat& format) {
    PangoLayout* layout = pango_layout_new(TextContext());
    pango_layout_set_font_description(layout, font.Native());
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    } else {
        // Bad bytes become U+FFFD instead of a warning and a cut text.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(layout, valid, -1);
        g_free(valid);
    }
    const bool boundedWidth = box.width > 0;
    if (boundedWidth) {
        pango_layout_set_width(layout, ToPangoUnits(box.width));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout, ToPango(format.align));
    }
    // Trimming only means something when the box bounds both ways; then every line
    // that fits is kept and the last one ends in an ellipsis.
    if (format.ellipsis && boundedWidth && box.height > 0) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, ToPangoUnits(box.height));
    }
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    const RectF extents{static_cast<double>(logical.x) / PANGO_SCALE, static_cast<double>(logical.y) / PANGO_SCALE,
                        static_cast<double>(logical.width) / PANGO_SCALE,
                        static_cast<double>(logical.height) / PANGO_SCALE};
    PlacedLayout placed;
    placed.layout = layout;
    // A bounded width is aligned by Pango itself; an unbounded one around the point.
    placed.originX = boundedWidth ? 0 : AlignedStart(format.align, 0, extents.width);
    placed.originY = AlignedStart(format.lineAlign, box.height, extents.height);
    placed.bounds = {placed.originX + extents.x, placed.originY + extents.y, extents.width, extents.height};
    return placed;
}

// Recent layouts by key, least recently used dropped first. Repaints lay out the same
// few texts over and over, so a small cache turns nearly every measure into a lookup.
class LayoutCache {
public:
    ~LayoutCache() {
        for (Entry& entry : entries_) {
            g_object_unref(entry.placed.layout);
        }
    }

    const PlacedLayout* Get(std::string_view text, const Font& font, const RectF& box, const TextFormat& format) {
        std::string key = LayoutKey(text, font, box, format);
        if (auto found = index_.find(key); found != index_.end()) {
            entries_.splice(entries_.begin(), entries_, found->second);
            return &found->second->placed;
        }
        if (entries_.size() == kCapacity) {
            g_object_unref(entries_.back().placed.layout);
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        entries_.push_front({std::move(key), Build(text, font, box, format)});
        index_.emplace(entries_.front().key, entries_.begin());
        return &entries_.front().placed;
    }

private:
    struct Entry {
        std::string key;
        PlacedLayout placed;
    };
    static constexpr size_t kCapacity = 256;
    std::list<Entry> entries_;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;
};

} // namespace

const PlacedLayout* LayOut(std::string_view text, const Font& font, const RectF& box, const TextFormat& format) {
    if (text.empty() || !font.IsUsable()) {
        return nullptr;
    }
    static LayoutCache cache;
    return cache.Get(text, font, box, format);
}

} // namespace gfx_internal

RectF MeasureText(std::string_view text, const Font& font, const RectF& box, const TextFormat& format) {
    const gfx_internal::PlacedLayout* placed = gfx_internal::LayOut(text, font, box, format);
    if (!placed) {
        return {};
    }
    return {box.x + placed->bounds.x, box.y + placed->bounds.y, placed->bounds.width, placed->bounds.height};
}

RectF MeasureText(std::u16string_view text, const Font& font, const RectF& box, const TextFormat& format) {
    return MeasureText(gfx_internal::ToUtf8(text), font, box, format);
}

} // namespace platform
