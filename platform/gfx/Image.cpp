#include "platform/gfx/Image.h"

#include "platform/gfx/BmpDecoder.h"

#include <algorithm>
#include <cairo.h>
#include <fstream>
#include <map>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace {

// The two formats the skins use, decoded in-process: PNG by Cairo's own reader (the
// PNG library Cairo already carries), bitmaps by our decoder. No loader modules, no
// content sniffing at start-up.
bool LoadPng(const std::string& path, Surface& target, bool& hasAlpha) {
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(png) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        hasAlpha = cairo_image_surface_get_format(png) != CAIRO_FORMAT_RGB24;
        target.Resize({cairo_image_surface_get_width(png), cairo_image_surface_get_height(png)});
        // Painting with SOURCE copies ARGB32 exactly and makes any other format opaque ARGB32.
        cairo_t* cr = cairo_create(target.Native());
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, png, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target.Native());
    }
    cairo_surface_destroy(png);
    return ok;
}

bool LoadBmp(std::ifstream& in, Surface& target) {
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    return in.read(reinterpret_cast<char*>(bytes.data()), size) && gfx_internal::DecodeBmp(bytes, target);
}

// A file is the same picture while its size and change time are.
struct FileStamp {
    off_t size = -1;
    int64_t changed = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

struct Decoded {
    FileStamp stamp;
    std::weak_ptr<const Surface> pixels;
    bool hasAlpha = false;
};

double imageScale = 1;

std::vector<KnownPicture>& KnownPictures() {
    static std::vector<KnownPicture> known;
    return known;
}

// The carried pixels of the file in, when its bytes are exactly those of a known
// picture; the file is only read in full when its size matches one.
std::shared_ptr<const Surface> FindKnown(std::ifstream& in, off_t size, bool& hasAlpha) {
    std::vector<uint8_t> bytes;
    for (const KnownPicture& known : KnownPictures()) {
        if (off_t(known.encoded.size()) != size) {
            continue;
        }
        if (bytes.empty()) {
            bytes.resize(size_t(size));
            in.seekg(0);
            if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
                return nullptr;
            }
        }
        if (std::ranges::equal(bytes, known.encoded)) {
            hasAlpha = known.hasAlpha;
            return std::make_shared<const Surface>(Surface::Borrow(known.pixels, known.size));
        }
    }
    return nullptr;
}

// The decoded pixels of the picture at path, shared with every image of the unchanged
// file that still lives; null when the file is missing or unreadable.
std::shared_ptr<const Surface> LoadPixels(const std::string& path, bool& hasAlpha) {
    hasAlpha = false;
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return nullptr;
    }
    const FileStamp stamp{info.st_size, int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
    // UI thread only, as all drawing; entries of pictures no image holds any more
    // are only weak references.
    static std::map<std::string, Decoded, std::less<>> decoded;
    if (const auto found = decoded.find(path); found != decoded.end() && found->second.stamp == stamp) {
        if (auto pixels = found->second.pixels.lock()) {
            hasAlpha = found->second.hasAlpha;
            return pixels;
        }
    }
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2)) {
        return nullptr;
    }
    if (auto known = FindKnown(in, info.st_size, hasAlpha)) {
        decoded[path] = {stamp, known, hasAlpha};
        return known;
    }
    in.clear();
    auto pixels = std::make_shared<Surface>();
    const bool ok = magic[0] == 'B' && magic[1] == 'M' ? LoadBmp(in, *pixels) : LoadPng(path, *pixels, hasAlpha);
    if (!ok || pixels->IsEmpty()) {
        hasAlpha = false;
        return nullptr;
    }
    decoded[path] = {stamp, pixels, hasAlpha};
    return pixels;
}

} // namespace

Image::Image() {
    static const auto empty = std::make_shared<const Surface>();
    pixels_ = empty;
}

Image Image::Load(const std::string& path) {
    Image image;
    auto pixels = LoadPixels(path, image.hasAlpha_);
    if (!pixels) {
        return image;
    }
    image.pixels_ = std::move(pixels);
    if (imageScale > 1) {
        bool largeAlpha = false;
        auto large = LoadPixels(ImageAtDoubleSize(path), largeAlpha);
        if (large && large->Width() == 2 * image.Width() && large->Height() == 2 * image.Height()) {
            image.large_ = std::move(large);
        }
    }
    return image;
}

std::string ImageAtDoubleSize(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    const size_t at = dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path.size() : dot;
    return path.substr(0, at) + "@2x" + path.substr(at);
}

void AddKnownPicture(const KnownPicture& picture) { KnownPictures().push_back(picture); }

void SetImageScale(double scale) { imageScale = scale; }

} // namespace platform
