/*
 * Checks the embedded resource table through resources::FindResource. Each listed ID must be found
 * under its own type string only, and type matching is case-sensitive. The three layout XML files
 * must start with a UTF-8 byte order mark and an XML declaration, and every line must end in CRLF.
 * After ReleaseStartData, every checked resource, decoded image and the window icon must read byte
 * for byte as before.
 */
#include "resources/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(EmbeddedFiles, EveryIdIsFoundUnderItsTypeOnly) {
    struct Case {
        int id;
        const char* type;
    };
    // Each ID is paired with the one type it must be found under. The negative probe swaps XML for
    // PNG and any other type for XML, so the BMP entry 158 is only probed as XML.
    const Case cases[] = {
        {149, "XML"}, {150, "XML"}, {151, "XML"}, {158, "BMP"}, {146, "PNG"}, {139, "PNG"},
        {144, "PNG"}, {147, "PNG"}, {148, "PNG"}, {141, "PNG"}, {140, "PNG"},
    };
    for (const Case& c : cases) {
        auto bytes = resources::FindResource(c.id, c.type);
        ASSERT_TRUE(bytes) << c.id;
        EXPECT_GT(bytes->size(), 0u) << c.id;
        EXPECT_FALSE(resources::FindResource(c.id, std::string(c.type) == "XML" ? "PNG" : "XML")) << c.id;
    }
    // An empty type matches nothing, and 152, one past the highest XML ID listed, must not be
    // found.
    EXPECT_FALSE(resources::FindResource(150, "xml"));
    EXPECT_FALSE(resources::FindResource(150, ""));
    EXPECT_FALSE(resources::FindResource(152, "XML"));
}

TEST(EmbeddedFiles, LayoutsAreUtf8WithByteOrderMarkAndCrLf) {
    for (int id : {resources::LayoutSimplifiedChinese, resources::LayoutEnglish, resources::LayoutTraditionalChinese}) {
        const std::string_view text(reinterpret_cast<const char*>(resources::FindResource(id, "XML")->data()),
                                    resources::FindResource(id, "XML")->size());
        EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n")) << id;
        EXPECT_TRUE(text.ends_with("\r\n")) << id;
        // Every LF must be preceded by a CR. The first LF can never be at byte 0 because the text
        // starts with the BOM and declaration, so at - 1 stays in range.
        for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
            ASSERT_EQ(text[at - 1], '\r') << id << " at byte " << at;
    }
}

TEST(EmbeddedFiles, ReleasedStartDataReadsTheSameAfterwards) {
    // Released pages must come back from the program's file, never as zeros.
    auto copyAll = [] {
        // Concatenates, in a fixed order, the bytes of three IDs under every type they exist
        // under, then every decoded image's pixels, then the window icon, so one comparison covers
        // them all.
        std::vector<unsigned char> all;
        for (int id : {resources::MaskBitmap, resources::BackgroundImage, resources::LayoutEnglish})
            for (const char* type : {"BMP", "PNG", "XML"})
                if (auto bytes = resources::FindResource(id, type))
                    all.insert(all.end(), bytes->begin(), bytes->end());
        for (const resources::DecodedImage& image : resources::DecodedImages()) {
            // The element count is widened to size_t before multiplying; as_bytes then gives the
            // raw byte view of width*height pixels.
            const auto pixels = std::as_bytes(std::span(image.pixels, size_t(image.width) * size_t(image.height)));
            all.insert(all.end(), reinterpret_cast<const unsigned char*>(pixels.data()),
                       reinterpret_cast<const unsigned char*>(pixels.data() + pixels.size()));
        }
        const auto icon = std::as_bytes(resources::WindowIcon());
        all.insert(all.end(), reinterpret_cast<const unsigned char*>(icon.data()),
                   reinterpret_cast<const unsigned char*>(icon.data() + icon.size()));
        return all;
    };
    const std::vector<unsigned char> before = copyAll();
    resources::ReleaseStartData();
    EXPECT_TRUE(before == copyAll());
    // Equal copies alone would pass if both were all zeros, so at least one byte must be nonzero.
    EXPECT_NE(std::count(before.begin(), before.end(), 0), std::ptrdiff_t(before.size()));
}
