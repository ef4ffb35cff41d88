/*
 * Decodes the embedded skin PNGs with cairo from memory and checks their sizes, the contrast of
 * text drawn on them, how distinct the button state frames are, the mask bitmap's format and keyed
 * pixels, and the background's transparent corners. It also checks that the decoded pixel copies
 * carried in resources match what platform::Image::Load makes of the same files. PngReader feeds
 * cairo from a byte buffer. PixelOver composites one premultiplied pixel over an opaque colour,
 * and MeanOver, MeanDifference and Contrast build averages and comparisons on top of it.
 */
#include "resources/Resources.h"

#include "platform/gfx/Image.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <cmath>
#include <memory>

namespace {

using Pixel = std::array<double, 3>; // red, green, blue in 0..255

// Holds a copy of the resource bytes and a read cursor; Read is the cairo stream callback and
// receives the reader as its closure.
struct PngReader {
    resources::Bytes bytes;
    size_t at = 0;
    static cairo_status_t Read(void* closure, unsigned char* data, unsigned int length) {
        auto* self = static_cast<PngReader*>(closure);
        // A short read is reported as an error rather than copied partially. The cursor never
        // passes the size, so the subtraction cannot wrap.
        if (self->bytes.size() - self->at < length)
            return CAIRO_STATUS_READ_ERROR;
        std::copy_n(self->bytes.data() + self->at, length, data);
        self->at += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// cairo reads the whole stream before returning, so the reader only needs to live for this call.
// On a decode failure the surface carries an error status, which callers check.
Surface Decode(int id) {
    PngReader reader{*resources::FindResource(id, "PNG")};
    return Surface(cairo_image_surface_create_from_png_stream(&PngReader::Read, &reader), cairo_surface_destroy);
}

// The image's pixel, drawn over an opaque colour as the skin draws it over the window.
Pixel PixelOver(cairo_surface_t* image, int x, int y, Pixel under) {
    // Reads an ARGB32 surface: one 32-bit word per pixel, with alpha in the top byte.
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    // Example: argb 0x80800000 has alpha 128/255, about 0.502, so over {0,0,255} it gives red 128,
    // green 0 and blue about 127.
    const double alpha = (argb >> 24) / 255.0;
    // Cairo stores premultiplied colour.
    return {((argb >> 16) & 0xFF) + under[0] * (1 - alpha), ((argb >> 8) & 0xFF) + under[1] * (1 - alpha),
            (argb & 0xFF) + under[2] * (1 - alpha)};
}

Pixel MeanOver(cairo_surface_t* image, int left, int top, int right, int bottom, Pixel under) {
    Pixel sum{};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            Pixel p = PixelOver(image, x, y, under);
            for (int c = 0; c < 3; ++c)
                sum[c] += p[c];
        }
    // count is the area of the half-open box from left to right and top to bottom.
    const double count = double(right - left) * (bottom - top);
    return {sum[0] / count, sum[1] / count, sum[2] / count};
}

// Relative luminance: each channel is linearised from sRGB and then weighted, so black gives 0 and
// white gives 1.
double Luminance(Pixel p) {
    auto linear = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double Contrast(Pixel a, Pixel b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The ratio runs from 1 for equal colours to 21 for black against white, (1+0.05)/(0+0.05).
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Averages the summed absolute channel differences between two width-by-height frames that sit
// side by side in one strip, starting at columns firstX and secondX.
double MeanDifference(cairo_surface_t* image, int width, int height, int firstX, int secondX, Pixel under) {
    double sum = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Pixel a = PixelOver(image, firstX + x, y, under), b = PixelOver(image, secondX + x, y, under);
            sum += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        }
    return sum / (width * height);
}

// Text colours from the layout: light for most controls, dark for the device list.
constexpr Pixel kLightText{244, 245, 247};
constexpr Pixel kDarkText{6, 65, 105};

} // namespace

TEST(SkinImages, HaveTheSizesTheLayoutExpects) {
    struct Case {
        int id;
        int width, height;
    };
    const Case cases[] = {{146, 328, 245}, {139, 224, 14}, {144, 16, 16}, {147, 249, 17},
                          {148, 1, 12},    {141, 44, 11},  {140, 316, 23}};
    for (const Case& c : cases) {
        Surface image = Decode(c.id);
        ASSERT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS) << c.id;
        EXPECT_EQ(cairo_image_surface_get_width(image.get()), c.width) << c.id;
        EXPECT_EQ(cairo_image_surface_get_height(image.get()), c.height) << c.id;
    }
}

TEST(SkinImages, LightTextStaysReadableOnTheChrome) {
    Surface background = Decode(resources::BackgroundImage), header = Decode(resources::HeaderBackgroundImage),
            brush = Decode(resources::BrushImage), button = Decode(resources::ButtonImage);
    // Mean of the background under the hint strip at 10,194, sized 224x14. The brush is composited
    // over this mean instead of over black.
    const Pixel body = MeanOver(background.get(), 10, 194, 234, 208, {0, 0, 0});
    struct Case {
        const char* where;
        Pixel mean;
        double minimum;
    };
    // Each box is averaged and compared against the light text colour. The hover and disabled
    // frames need a ratio of 3; all the others need 4.5.
    const Case cases[] = {
        {"title band", MeanOver(background.get(), 30, 4, 300, 27, {0, 0, 0}), 4.5},
        {"device list caption", MeanOver(background.get(), 28, 32, 115, 47, {0, 0, 0}), 4.5},
        {"hint strip", MeanOver(brush.get(), 10, 0, 224, 14, body), 4.5},
        {"list header", MeanOver(header.get(), 0, 1, 249, 16, {0, 0, 0}), 4.5},
        {"button normal", MeanOver(button.get(), 3, 3, 76, 20, {0, 0, 0}), 4.5},
        {"button hover", MeanOver(button.get(), 82, 3, 155, 20, {0, 0, 0}), 3},
        {"button pressed", MeanOver(button.get(), 161, 3, 234, 20, {0, 0, 0}), 4.5},
        {"button disabled", MeanOver(button.get(), 240, 3, 313, 20, {0, 0, 0}), 3},
    };
    for (const Case& c : cases)
        EXPECT_GE(Contrast(c.mean, kLightText), c.minimum) << c.where;
    // Dark list text needs a ratio of at least 7 against the list area.
    EXPECT_GE(Contrast(MeanOver(background.get(), 11, 51, 317, 190, {0, 0, 0}), kDarkText), 7) << "device list";
}

TEST(SkinImages, StatesLookClearlyDifferent) {
    Surface button = Decode(resources::ButtonImage), close = Decode(resources::CloseButtonImage);
    // Close-button frames are composited over this title-band colour and button frames over black.
    // The a and b loops cover all six pairs of the four frames.
    const Pixel titleBand{30, 96, 148};
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            // Frames are offset by their width: button frame a starts at column 79*a, and close
            // frame a at column 11*a.
            EXPECT_GT(MeanDifference(button.get(), 79, 23, 79 * a, 79 * b, {0, 0, 0}), 20) << a << " " << b;
            EXPECT_GT(MeanDifference(close.get(), 11, 11, 11 * a, 11 * b, titleBand), 8) << a << " " << b;
        }
}

TEST(SkinImages, TheMaskIsA24BitBitmapKeyedAtTheTopCornersOnly) {
    const resources::Bytes bmp = *resources::FindResource(resources::MaskBitmap, "BMP");
    // Header fields are little-endian, so they are assembled from single bytes.
    auto u16 = [&](size_t at) { return uint32_t(bmp[at]) | uint32_t(bmp[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(u32(2), bmp.size());
    EXPECT_EQ(u32(14), 40u);  // header size
    EXPECT_EQ(u32(18), 328u); // width
    EXPECT_EQ(u32(22), 245u); // height, positive: bottom-up rows
    EXPECT_EQ(u16(26), 1u);   // planes
    EXPECT_EQ(u16(28), 24u);  // bits per pixel
    EXPECT_EQ(u32(30), 0u);   // no compression
    // Rows need no padding, because 328*3 = 984 is already a multiple of 4.
    const size_t offset = u32(10), rowBytes = 328 * 3;
    ASSERT_EQ(bmp.size(), offset + rowBytes * 245);

    const int cut[] = {5, 3, 2, 1};
    int keyed = 0;
    for (int y = 0; y < 245; ++y)
        for (int x = 0; x < 328; ++x) {
            // Rows are stored bottom-up, so image row y is file row 244 - y, and each pixel's
            // bytes run blue, green, red.
            const unsigned char* p = &bmp[offset + (244 - y) * rowBytes + 3 * x];
            const bool isKey = p[2] == 210 && p[1] == 10 && p[0] == 10;
            // Rows 0 to 3 are cut by 5, 3, 2 and 1 pixels from each side; no other pixel may be
            // keyed.
            const bool inCorner = y < 4 && (x < cut[y] || x >= 328 - cut[y]);
            ASSERT_EQ(isKey, inCorner) << "pixel " << x << "," << y;
            keyed += isKey;
        }
    // 22 keyed pixels in all, 11 per corner.
    EXPECT_EQ(keyed, 2 * (5 + 3 + 2 + 1));
}

TEST(SkinImages, TheBackgroundIsTransparentWhereTheMaskCuts) {
    Surface background = Decode(resources::BackgroundImage);
    const auto alphaAt = [&](int x, int y) {
        const auto* row =
            cairo_image_surface_get_data(background.get()) + y * cairo_image_surface_get_stride(background.get());
        return reinterpret_cast<const uint32_t*>(row)[x] >> 24;
    };
    EXPECT_EQ(alphaAt(0, 0), 0u);
    EXPECT_EQ(alphaAt(327, 0), 0u);
    // Row 3 is cut by one pixel per side, so x=0 is clear and x=1 opaque; row 4 is not cut at all,
    // and the centre pixel is opaque.
    EXPECT_EQ(alphaAt(0, 3), 0u);
    EXPECT_EQ(alphaAt(1, 3), 255u);
    EXPECT_EQ(alphaAt(0, 4), 255u);
    EXPECT_EQ(alphaAt(164, 122), 255u);
}

TEST(SkinImages, CarriedDecodedPixelsAreExactlyWhatTheLoaderMakesOfTheImages) {
    const auto decoded = resources::DecodedImages();
    for (const auto& [id, type] : {std::pair<int, std::string_view>{resources::MaskBitmap, "BMP"},
                                   {resources::BackgroundImage, "PNG"},
                                   {resources::ButtonImage, "PNG"}}) {
        // These three images must always be among the carried decoded images.
        EXPECT_TRUE(
            std::ranges::any_of(decoded, [&](const auto& image) { return image.id == id && image.type == type; }))
            << id << " is decoded at every start";
    }
    // No known pictures are added in this process: the loader decodes each file.
    for (const resources::DecodedImage& carried : decoded) {
        // Each carried image's source bytes are written to a temporary file and loaded with the
        // real loader, then compared with the stored copy.
        const std::string path = testing::TempDir() + "/carried-" + std::to_string(carried.id);
        const resources::Bytes bytes = *resources::FindResource(carried.id, carried.type);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        const platform::Image image = platform::Image::Load(path);
        std::filesystem::remove(path);
        // Size and alpha flag must match before pixels are compared. Surface rows are read using
        // the surface's stride, while the carried pixels are packed at Width per row.
        ASSERT_EQ(image.GetSize(), (platform::Size{carried.width, carried.height})) << carried.id;
        EXPECT_EQ(image.HasAlpha(), carried.hasAlpha) << carried.id;
        const platform::Surface& pixels = image.Pixels();
        for (int32_t y = 0; y < pixels.Height(); ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(pixels.Data() + y * pixels.Stride());
            ASSERT_TRUE(std::equal(row, row + pixels.Width(), carried.pixels + y * pixels.Width()))
                << carried.id << " row " << y;
        }
    }
}
