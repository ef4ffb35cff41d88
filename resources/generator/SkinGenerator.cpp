// Draws the skin images and a contact sheet of them. The build embeds the committed
// output; run this (target regenerate-skin) only to change the art.
//
//   nimbrel-skin-generator IMAGE_DIR CONTACT_SHEET.png

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

// A colour as three channel values in the 0 to 1 range cairo takes.
struct Rgb {
    double r, g, b;
};

// Maps 0 to 255 byte channels onto cairo's 0 to 1 range by dividing each by 255, so FromBytes(255,
// 0, 0) gives {1, 0, 0}.
constexpr Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

// One palette for every image: deep blue body, lighter blue chrome, a cyan accent.
constexpr Rgb kBodyTop = FromBytes(24, 84, 132);
constexpr Rgb kBodyBottom = FromBytes(12, 46, 80);
constexpr Rgb kTitleTop = FromBytes(34, 104, 160);
constexpr Rgb kTitleBottom = FromBytes(22, 78, 126);
constexpr Rgb kFrame = FromBytes(8, 34, 60);
constexpr Rgb kAccent = FromBytes(64, 182, 232);
constexpr Rgb kAccentDeep = FromBytes(28, 128, 198);
constexpr Rgb kPanel = FromBytes(250, 251, 253);
constexpr Rgb kPanelBorder = FromBytes(126, 157, 185);
constexpr Rgb kLightText = FromBytes(244, 245, 247);
constexpr Rgb kDarkText = FromBytes(6, 65, 105);
constexpr Rgb kDanger = FromBytes(224, 72, 62);
constexpr Rgb kDangerDeep = FromBytes(168, 50, 43);
constexpr Rgb kMuted = FromBytes(120, 146, 170);

// Logical size of the window art. The background, the mask and the mock windows on the contact
// sheet all use it, so changing it resizes all three together.
constexpr int kWindowWidth = 328;
constexpr int kWindowHeight = 245;
// Pixels cut from each side of rows 0 to 3: the rounded top corners of the window.
constexpr int kCornerCut[] = {5, 3, 2, 1};

// Sets a solid source; alpha defaults to fully opaque.
void SetColor(cairo_t* cr, Rgb c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Gradient runs top to bottom between y0 and y1 and does not vary along x. Destroying the pattern
// right after cairo_set_source is fine because the context keeps its own reference.
void VerticalGradient(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// A colour stop for FadingSource: position along the line (0 to 1) and the opacity there.
struct Stop {
    double offset, alpha;
};

// One colour whose opacity changes along the line from (0, 0) to (x1, y1).
void FadingSource(cairo_t* cr, double x1, double y1, Rgb color, std::initializer_list<Stop> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, 0, x1, y1);
    for (const Stop& stop : stops)
        cairo_pattern_add_color_stop_rgba(pattern, stop.offset, color.r, color.g, color.b, stop.alpha);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Traces a rounded rectangle clockwise from the top-right corner, one quarter-turn arc per corner,
// with angles in radians. cairo_new_sub_path stops the first arc from being joined by a line to
// whatever point the path held before. The caller fills or strokes the path; r is expected to be
// no more than half of w and of h.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -1.5708, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, 1.5708);
    cairo_arc(cr, x + r, y + h - r, r, 1.5708, 3.1416);
    cairo_arc(cr, x + r, y + r, r, 3.1416, 4.7124);
    cairo_close_path(cr);
}

// An image of w x h logical pixels drawn at scale: the drawing code stays in logical
// units, the pixels are scale times as many.
struct Canvas {
    // Owned here and freed in the destructor, together with cr.
    cairo_surface_t* surface;
    cairo_t* cr;
    int scale;
    // The surface has w * scale by h * scale pixels; with scale 2 a 16 x 16 logo becomes 32 x 32.
    Canvas(int w, int h, int scale = 1)
        : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w * scale, h * scale)),
          cr(cairo_create(surface)),
          scale(scale) {
        // After this, every Draw function works in logical pixels and needs no knowledge of the
        // scale.
        cairo_scale(cr, scale, scale);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Copying is deleted because two copies would destroy the same surface and context.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
};

// Reports a failed write on stderr and returns false, leaving the caller to decide whether to
// continue.
bool SavePng(const Canvas& canvas, const std::string& path) {
    // Finishes any pending drawing before the pixels are encoded.
    cairo_surface_flush(canvas.surface);
    if (cairo_surface_write_to_png(canvas.surface, path.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Works in logical pixels. Row y loses kCornerCut[y] pixels at each end, so row 0 drops x 0 to 4
// and x 323 to 327, and rows 4 and below lose nothing.
bool InCutCorner(int x, int y) { return y < 4 && (x < kCornerCut[y] || x >= kWindowWidth - kCornerCut[y]); }

// Paints the whole window: a body gradient, a 28-pixel title band with a dark line and a faint
// light line under it, the caption marker, the list panel and the outer frame. Strokes sit on
// half-pixel coordinates so that 1-pixel lines fill whole pixels.
void DrawBackground(cairo_t* cr) {
    VerticalGradient(cr, 0, kWindowHeight, kBodyTop, kBodyBottom);
    cairo_paint(cr);
    // Title band with a light edge below it.
    VerticalGradient(cr, 0, 28, kTitleTop, kTitleBottom);
    cairo_rectangle(cr, 0, 0, kWindowWidth, 28);
    cairo_fill(cr);
    SetColor(cr, kFrame, 0.6);
    cairo_rectangle(cr, 0, 28, kWindowWidth, 1);
    cairo_fill(cr);
    SetColor(cr, kLightText, 0.10);
    cairo_rectangle(cr, 0, 29, kWindowWidth, 1);
    cairo_fill(cr);
    // Marker beside the "Device List" caption.
    SetColor(cr, kAccent);
    // The marker stands just left of where the mock window draws the "Device List" caption, at x
    // 28.
    RoundedRect(cr, 18, 35, 3, 9, 1.5);
    cairo_fill(cr);
    // Light panel under the device list, framed in the controls' border colour.
    SetColor(cr, kPanel);
    // The panel fills pixels 10 to 317 across and 50 to 190 down. The border stroked next lies one
    // pixel outside it, on columns 9 and 318 and rows 49 and 191.
    cairo_rectangle(cr, 10, 50, 308, 141);
    cairo_fill(cr);
    SetColor(cr, kPanelBorder);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 9.5, 49.5, 309, 142);
    cairo_stroke(cr);
    // Window frame.
    SetColor(cr, kFrame);
    // Stroked last so the frame lies over the title band and the body.
    RoundedRect(cr, 0.5, 0.5, kWindowWidth - 1, kWindowHeight - 1, 4.5);
    cairo_stroke(cr);
}

// Makes the corner pixels fully transparent by writing zero into the image memory directly,
// because painting cannot reliably clear single pixels. Each device pixel is divided by the scale
// to map it back to a logical pixel, so at scale 2 rows 0 to 7 are walked; device pixel (9, 0)
// maps to (4, 0), and 4 < 5 clears it.
void ClearCutCorners(Canvas& canvas) {
    // The flush before reading the data and the mark_dirty after writing it are both needed, so
    // that cairo and the direct writes do not miss each other's changes.
    cairo_surface_flush(canvas.surface);
    unsigned char* data = cairo_image_surface_get_data(canvas.surface);
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    for (int y = 0; y < 4 * canvas.scale; ++y)
        for (int x = 0; x < kWindowWidth * canvas.scale; ++x)
            if (InCutCorner(x / canvas.scale, y / canvas.scale))
                reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0;
    cairo_surface_mark_dirty(canvas.surface);
}

// The mask is a 24-bit bottom-up Windows bitmap: key colour in the cut corners,
// black elsewhere.
bool WriteMaskBitmap(const std::string& path) {
    // Each BMP row is padded to a multiple of 4 bytes. 328 * 3 is 984, which is already a
    // multiple, so no padding is added here.
    const int rowBytes = (kWindowWidth * 3 + 3) & ~3;
    const uint32_t imageBytes = uint32_t(rowBytes) * kWindowHeight;
    // A 14-byte file header plus a 40-byte info header come before the pixels. The vector starts
    // zeroed, which makes every pixel black and every unset header field zero.
    std::vector<unsigned char> file(54 + imageBytes, 0);
    // BMP fields are little-endian; these lambdas write the low byte first.
    auto put16 = [&](size_t at, uint16_t v) { file[at] = v & 0xFF, file[at + 1] = v >> 8; };
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = (v >> (8 * i)) & 0xFF;
    };
    file[0] = 'B', file[1] = 'M';
    // Total file size, then the pixel offset (54) and the info header size (40). Offsets 18 and 22
    // take width and height; a positive height marks the rows as bottom-up.
    put32(2, uint32_t(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, kWindowWidth);
    put32(22, kWindowHeight);
    put16(26, 1);
    put16(28, 24);
    put32(34, imageBytes);
    // Horizontal and vertical resolution fields.
    put32(38, 2835);
    put32(42, 2835);
    for (int y = 0; y < kWindowHeight; ++y) {
        // Because the rows are stored bottom-up, window row 0 is written as the last row in the
        // file.
        unsigned char* row = &file[54 + size_t(kWindowHeight - 1 - y) * rowBytes];
        for (int x = 0; x < kWindowWidth; ++x)
            if (InCutCorner(x, y)) {
                row[3 * x] = 10;      // blue
                row[3 * x + 1] = 10;  // green
                row[3 * x + 2] = 210; // red
            }
    }
    // The write counts as a failure if the file cannot be opened, is written short, or fails to
    // close. One message covers all three cases.
    FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out && std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (out && std::fclose(out) != 0)
        ok = false;
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return ok;
}

// The source fades along x over the same 224 pixels as the pill, so the right end is fully
// transparent.
void DrawBrush(cairo_t* cr) {
    // A pill that fades out to the right, with an accent dot where the text begins.
    FadingSource(cr, 224, 0, {1, 1, 1}, {{0, 0.18}, {0.7, 0.06}, {1, 0}});
    RoundedRect(cr, 0, 0, 224, 14, 7);
    cairo_fill(cr);
    SetColor(cr, kAccent);
    cairo_arc(cr, 8, 7, 2.5, 0, 6.2832);
    cairo_fill(cr);
}

// Drawn on a 16 x 16 canvas with a 1-pixel margin around the box.
void DrawLogo(cairo_t* cr) {
    // A storage box with two drive bays and a status light.
    VerticalGradient(cr, 1, 15, kAccent, kAccentDeep);
    RoundedRect(cr, 1, 1, 14, 14, 3);
    cairo_fill(cr);
    SetColor(cr, kLightText);
    RoundedRect(cr, 4, 4, 8, 3, 1);
    cairo_fill(cr);
    RoundedRect(cr, 4, 9, 8, 3, 1);
    cairo_fill(cr);
    SetColor(cr, FromBytes(120, 230, 140));
    cairo_rectangle(cr, 10, 10, 1, 1);
    cairo_fill(cr);
}

// Painted across the whole 249 x 17 canvas, with a light line on row 0 and a dark line on row 16.
// The mock window stretches it sideways to the panel's width.
void DrawHeaderBackground(cairo_t* cr) {
    VerticalGradient(cr, 0, 17, FromBytes(44, 112, 168), FromBytes(28, 88, 140));
    cairo_paint(cr);
    SetColor(cr, kLightText, 0.18);
    cairo_rectangle(cr, 0, 0, 249, 1);
    cairo_fill(cr);
    SetColor(cr, kFrame, 0.7);
    cairo_rectangle(cr, 0, 16, 249, 1);
    cairo_fill(cr);
}

// A 1 x 12 column whose opacity rises towards the middle and falls again. It is placed between
// header columns as a divider.
void DrawHeaderClip(cairo_t* cr) {
    FadingSource(cr, 0, 12, {0.80, 0.88, 0.95}, {{0, 0.1}, {0.5, 0.8}, {1, 0.1}});
    cairo_paint(cr);
}

// The order of the enumerators is the order of the frames in each strip. int(state) is used as the
// frame index, and kStates lists the states in the same order.
enum class State { Normal, Hover, Pressed, Disabled };
constexpr State kStates[] = {State::Normal, State::Hover, State::Pressed, State::Disabled};

// Draws one 11-pixel frame of the close strip at x. Only hover and pressed get a filled square
// behind the cross, and disabled only dims the cross.
void DrawCloseState(cairo_t* cr, double x, State state) {
    Rgb cross = kLightText;
    if (state == State::Hover || state == State::Pressed) {
        SetColor(cr, state == State::Hover ? kDanger : kDangerDeep);
        RoundedRect(cr, x, 0, 11, 11, 2);
        cairo_fill(cr);
    } else if (state == State::Disabled) {
        cross = kMuted;
    }
    SetColor(cr, cross);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, x + 3, 3);
    cairo_line_to(cr, x + 8, 8);
    cairo_move_to(cr, x + 8, 3);
    cairo_line_to(cr, x + 3, 8);
    cairo_stroke(cr);
}

// Colours and line strengths for one button frame; a zero highlight or shade skips that line.
struct ButtonLook {
    Rgb top, bottom, border;
    double highlight; // white line under the top edge
    double shade;     // dark line under the top edge (pressed)
};

ButtonLook LookOf(State state) {
    switch (state) {
    case State::Normal: return {FromBytes(40, 122, 186), FromBytes(26, 96, 154), FromBytes(12, 52, 90), 0.28, 0};
    case State::Hover: return {FromBytes(58, 144, 206), FromBytes(36, 114, 176), FromBytes(18, 72, 120), 0.40, 0};
    case State::Pressed: return {FromBytes(16, 64, 104), FromBytes(24, 84, 134), FromBytes(8, 36, 62), 0, 0.30};
    // Disabled breaks out of the switch so that its look is returned after it, which also makes
    // the function return a value on every path.
    case State::Disabled: break;
    }
    return {FromBytes(106, 128, 149), FromBytes(94, 114, 133), FromBytes(70, 88, 106), 0.10, 0};
}

// One 79 x 23 frame at x; four frames fill the 316-pixel strip. The body is a 78 x 22 rounded
// rectangle on half-pixel edges, so its 1-pixel border stays inside the frame.
void DrawButtonState(cairo_t* cr, double x, State state) {
    const ButtonLook look = LookOf(state);
    VerticalGradient(cr, 0, 23, look.top, look.bottom);
    RoundedRect(cr, x + 0.5, 0.5, 78, 22, 3.5);
    // fill_preserve keeps the path so the border can be stroked along the same outline.
    cairo_fill_preserve(cr);
    SetColor(cr, look.border);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (look.highlight > 0) {
        SetColor(cr, kLightText, look.highlight);
        cairo_rectangle(cr, x + 3, 1, 73, 1);
        cairo_fill(cr);
    }
    // The pressed look draws a dark band instead of the light line, so the button looks pushed in.
    if (look.shade > 0) {
        cairo_set_source_rgba(cr, 0, 0, 0, look.shade);
        cairo_rectangle(cr, x + 2, 1, 75, 2);
        cairo_fill(cr);
    }
}

// One slice of the check box: an 11-pixel column with the box centred in the
// control's 15-pixel height, so the box sits on the line of its label.
constexpr int kCheckSlice = 11;
constexpr int kCheckHeight = 15;

// The box runs from y 2.5 to 12.5, so its centre is at 7.5, the middle of the 15-pixel slice.
void DrawCheckState(cairo_t* cr, double x, State state, bool checked) {
    const bool muted = state == State::Disabled;
    // Fill by state: normal uses the checked or unchecked colour, hover lightens it, pressed uses
    // the frame colour whether or not the box is checked, and disabled mutes only the checked
    // fill.
    Rgb fill = checked ? kAccentDeep : kBodyBottom;
    if (state == State::Hover)
        fill = checked ? kAccent : kTitleBottom;
    else if (state == State::Pressed)
        fill = kFrame;
    else if (muted)
        fill = checked ? kMuted : kBodyBottom;
    SetColor(cr, fill);
    RoundedRect(cr, x + 0.5, 2.5, 10, 10, 2);
    cairo_fill_preserve(cr);
    SetColor(cr, muted ? kMuted : state == State::Hover ? kAccent : kPanelBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // An unchecked box gets no tick.
    if (!checked)
        return;
    SetColor(cr, muted ? kPanelBorder : kLightText);
    cairo_set_line_width(cr, 1.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, x + 3, 7.5);
    cairo_line_to(cr, x + 4.8, 9.5);
    cairo_line_to(cr, x + 8.2, 5);
    cairo_stroke(cr);
}

// --- contact sheet -----------------------------------------------------------------

void Label(cairo_t* cr, double x, double y, const char* text, Rgb color = FromBytes(40, 48, 58), double size = 12) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    SetColor(cr, color);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text);
}

// Centres by half the text's advance width, then draws through Label, which sets the same font
// face and size again.
void CenteredLabel(cairo_t* cr, double cx, double y, const char* text, Rgb color, double size) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    Label(cr, cx - extents.x_advance / 2, y, text, color, size);
}

// Draws the source rectangle (sx, sy, w, h) of an image at (x, y), scaled.
void Blit(cairo_t* cr, cairo_surface_t* image, double sx, double sy, double w, double h, double x, double y,
          double scale = 1) {
    // The clip confines the paint to the destination rectangle, w * scale by h * scale. save and
    // restore undo the clip and the transform afterwards.
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w * scale, h * scale);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // Offsetting the source by -sx, -sy puts the source rectangle's top-left corner at (x, y). For
    // the close strip in the hover state, sx is 11, which picks the second frame.
    cairo_set_source_surface(cr, image, -sx, -sy);
    // Nearest filtering keeps enlarged pixels as hard squares; it has to be set after
    // set_source_surface, which creates the pattern.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Scales the whole image to fill w x h, using cairo's default filtering. The 249-pixel header
// stretched to 308 is scaled by 308 / 249 across and by 1 down.
void BlitStretched(cairo_t* cr, cairo_surface_t* image, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / cairo_image_surface_get_width(image), h / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Surfaces borrowed from the 1x canvases; main keeps those canvases alive while the sheet is
// drawn.
struct Images {
    cairo_surface_t* background;
    cairo_surface_t* brush;
    cairo_surface_t* logo;
    cairo_surface_t* header;
    cairo_surface_t* headerClip;
    cairo_surface_t* close;
    cairo_surface_t* button;
    cairo_surface_t* check;
};

// The main window as the layout puts it together, for judging the art in place.
void DrawMockWindow(cairo_t* cr, const Images& im, double ox, double oy, State loginState, State closeState,
                    bool searching) {
    cairo_save(cr);
    cairo_translate(cr, ox, oy);
    Blit(cr, im.background, 0, 0, kWindowWidth, kWindowHeight, 0, 0);
    Blit(cr, im.logo, 0, 0, 16, 16, 7, 7);
    Label(cr, 30, 20, "Nimbrel", kLightText, 15);
    // Picks the frame for closeState from the 11-pixel strip, the same way the strip was drawn.
    Blit(cr, im.close, 11 * int(closeState), 0, 11, 11, 300, 10);
    Label(cr, 28, 44, "Device List", kLightText, 10);
    Blit(cr, im.check, 0, 0, kCheckSlice, kCheckHeight, 214, 33);
    Label(cr, 229, 44, "Other devices", kLightText, 10);

    // The header and the list rows use the panel's x and width from DrawBackground, and the header
    // starts on the panel's top row.
    BlitStretched(cr, im.header, 10, 50, 308, 17);
    const double columns[] = {10, 112, 214};
    const char* titles[] = {"Host Name", "IP Address", "Device Type"};
    for (int i = 0; i < 3; ++i) {
        // The dividers go only at the second and third column starts; the first column begins at
        // the panel edge.
        if (i > 0)
            Blit(cr, im.headerClip, 0, 0, 1, 12, columns[i], 52);
        Label(cr, columns[i] + 6, 62, titles[i], kLightText, 10);
    }
    const char* rows[][3] = {{"HOMENAS", "192.168.1.20", "NS-220"},
                             {"AIRDISK-5G", "192.168.1.31", "WD-100"},
                             {"MEDIA-VAULT", "192.168.1.44", "NS-410"}};
    for (int r = 0; r < 3; ++r) {
        // Rows are 17 pixels high and start at y 68, just below the header, which ends at 67. Only
        // the first row is shown highlighted.
        const double y = 68 + r * 17;
        if (r == 0) {
            SetColor(cr, FromBytes(214, 232, 246));
            cairo_rectangle(cr, 10, y, 308, 17);
            cairo_fill(cr);
        }
        for (int c = 0; c < 3; ++c)
            Label(cr, columns[c] + 6, y + 12, rows[r][c], kDarkText, 10);
    }
    if (searching) {
        Blit(cr, im.brush, 0, 0, 224, 14, 10, 194);
        Label(cr, 25, 205, "Searching new devices,please wait\u2026 8", kLightText, 10);
    }
    const double buttons[] = {18, 127, 228};
    const char* captions[] = {"Log In", "Refresh", "My Storage"};
    // Refresh is always drawn normal. My Storage follows Log In only when it is disabled.
    const State states[] = {loginState, State::Normal, loginState == State::Disabled ? State::Disabled : State::Normal};
    for (int i = 0; i < 3; ++i) {
        // A pressed button's caption moves one pixel right and down along with the darker frame.
        const double pressedShift = states[i] == State::Pressed ? 1 : 0;
        Blit(cr, im.button, 79 * int(states[i]), 0, 79, 23, buttons[i], 210);
        CenteredLabel(cr, buttons[i] + 39.5 + pressedShift, 226 + pressedShift, captions[i], kLightText, 11);
    }
    cairo_restore(cr);
}

bool WriteContactSheet(const Images& im, const std::string& path) {
    // The sheet is drawn at 1x, independent of the scale the images were drawn at.
    Canvas sheet(1040, 560);
    cairo_t* cr = sheet.cr;
    SetColor(cr, FromBytes(232, 235, 239));
    cairo_paint(cr);
    Label(cr, 20, 28, "Nimbrel skin", FromBytes(20, 28, 38), 16);

    DrawMockWindow(cr, im, 20, 44, State::Normal, State::Normal, true);
    DrawMockWindow(cr, im, 368, 44, State::Disabled, State::Hover, false);
    Label(cr, 20, 306, "in place: idle with a search running", FromBytes(90, 98, 110), 11);
    Label(cr, 368, 306, "no selection, pointer on Close", FromBytes(90, 98, 110), 11);

    // The images themselves, enlarged without smoothing so that every pixel shows.
    const double x0 = 720;
    // Translucent pieces are shown over what they are drawn on.
    Label(cr, x0, 62, "close.png  44 x 11 (x4, on the title band)");
    // Translucent images are drawn over a slice of the background or a matching backdrop, so the
    // sheet shows them as they look in use.
    Blit(cr, im.background, 278, 6, 50, 16, x0, 66, 4);
    Blit(cr, im.close, 0, 0, 44, 11, x0 + 12, 76, 4);
    Label(cr, x0, 146, "logo.png  16 x 16 (x4)");
    Blit(cr, im.logo, 0, 0, 16, 16, x0, 154, 4);
    Label(cr, x0 + 150, 146, "headerclip.png (x4)");
    Blit(cr, im.header, 0, 0, 12, 17, x0 + 150, 154, 4);
    Blit(cr, im.headerClip, 0, 0, 1, 12, x0 + 172, 164, 4);
    Label(cr, x0, 252, "headerbackground.png  249 x 17");
    Blit(cr, im.header, 0, 0, 249, 17, x0, 260);
    Label(cr, x0, 306, "Brush.png  224 x 14");
    SetColor(cr, kBodyBottom);
    cairo_rectangle(cr, x0, 312, 240, 22);
    cairo_fill(cr);
    Blit(cr, im.brush, 0, 0, 224, 14, x0 + 8, 316);

    Label(cr, 20, 350, "ButtonMax.png  316 x 23: normal, hover, pressed, disabled (x2)");
    // The 316 x 23 strip is drawn at twice its size, and each 158-pixel half-frame label below is
    // centred on its frame.
    Blit(cr, im.button, 0, 0, 316, 23, 20, 360, 2);
    const char* stateNames[] = {"normal", "hover", "pressed", "disabled"};
    for (int i = 0; i < 4; ++i)
        CenteredLabel(cr, 20 + 158 * i + 79, 424, stateNames[i], FromBytes(90, 98, 110), 11);
    Label(cr, 680, 350, "SearchDevice_BlackGround.png  328 x 245 (x0.5)");
    Blit(cr, im.background, 0, 0, kWindowWidth, kWindowHeight, 680, 360, 0.5);
    Label(cr, 20, 470,
          "The window mask (SearchDevice_BlackGround.bmp) cuts 5, 3, 2 and 1 pixels "
          "from each top corner in rows 0 to 3.",
          FromBytes(90, 98, 110), 11);
    Label(cr, 20, 500, "CheckBox.png  88 x 15: unchecked, then checked; normal, hover, pressed, disabled (x2)");
    SetColor(cr, kBodyTop);
    cairo_rectangle(cr, 20, 508, 184, 34);
    cairo_fill(cr);
    // All eight slices at twice their size: the first four are unchecked and the last four
    // checked, over a body-coloured backdrop.
    Blit(cr, im.check, 0, 0, 8 * kCheckSlice, kCheckHeight, 22, 510, 2);
    return SavePng(sheet, path);
}

} // namespace

// Exits with 2 on bad arguments and 1 if any file failed to write. Otherwise it writes the 1x
// mask, every image at 1x and 2x into IMAGE_DIR, and the contact sheet at the second path.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s IMAGE_DIR CONTACT_SHEET.png\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];

    // Every picture at 1x, which the layouts name, and at 2x beside it ("name@2x.png")
    // for screens that draw at a scale.
    bool ok = WriteMaskBitmap(dir + "/SearchDevice_BlackGround.bmp");
    // Keeps the 1x canvases after their loop pass so the contact sheet can use them; the 2x
    // canvases are freed at the end of their pass.
    std::vector<std::unique_ptr<Canvas>> oneX;
    for (int scale : {1, 2}) {
        auto background = std::make_unique<Canvas>(kWindowWidth, kWindowHeight, scale);
        auto brush = std::make_unique<Canvas>(224, 14, scale), logo = std::make_unique<Canvas>(16, 16, scale);
        auto header = std::make_unique<Canvas>(249, 17, scale), headerClip = std::make_unique<Canvas>(1, 12, scale);
        auto close = std::make_unique<Canvas>(44, 11, scale), button = std::make_unique<Canvas>(316, 23, scale);
        auto check = std::make_unique<Canvas>(8 * kCheckSlice, kCheckHeight, scale);
        DrawBackground(background->cr);
        // Must run after DrawBackground, since it clears pixels the drawing has already filled.
        ClearCutCorners(*background);
        DrawBrush(brush->cr);
        DrawLogo(logo->cr);
        DrawHeaderBackground(header->cr);
        DrawHeaderClip(headerClip->cr);
        // Each state draws one frame of the close and button strips, plus one unchecked and one
        // checked check-box slice.
        for (State state : kStates) {
            DrawCloseState(close->cr, 11 * int(state), state);
            DrawButtonState(button->cr, 79 * int(state), state);
            // Unchecked in slices 0 to 3, checked in 4 to 7, each in the order of kStates.
            for (bool checked : {false, true})
                DrawCheckState(check->cr, kCheckSlice * (int(state) + (checked ? 4 : 0)), state, checked);
        }
        const std::string suffix = scale == 1 ? ".png" : "@2x.png";
        // The pairs point at the unique_ptrs themselves, so moving from *canvas empties the loop's
        // local pointer and hands ownership to oneX.
        for (auto& [canvas, name] : {std::pair{&background, "SearchDevice_BlackGround"},
                                     {&brush, "Brush"},
                                     {&logo, "logo"},
                                     {&header, "headerbackground"},
                                     {&headerClip, "headerclip"},
                                     {&close, "close"},
                                     {&button, "ButtonMax"},
                                     {&check, "CheckBox"}}) {
            // The save is evaluated before "&& ok", so every file is still attempted after an
            // earlier failure.
            ok = SavePng(**canvas, dir + "/" + name + suffix) && ok;
            if (scale == 1)
                oneX.push_back(std::move(*canvas));
        }
    }
    // The indices follow the push order in the list above; a change to that list needs the same
    // change here.
    const Canvas &background = *oneX[0], &brush = *oneX[1], &logo = *oneX[2], &header = *oneX[3],
                 &headerClip = *oneX[4], &close = *oneX[5], &button = *oneX[6], &check = *oneX[7];
    const Images images{background.surface, brush.surface, logo.surface,   header.surface,
                        headerClip.surface, close.surface, button.surface, check.surface};
    // The contact sheet's result is folded into ok the same way, so any failed write ends with
    // exit code 1.
    ok = WriteContactSheet(images, argv[2]) && ok;
    return ok ? 0 : 1;
}
