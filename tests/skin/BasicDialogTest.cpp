/*
 * Exercises the skinned dialog base with a headless backend. DialogTest installs the shipped
 * English data before each test. The tests build LayoutDialog instances either from the shipped
 * layout or from hand-set dialogInfo, then check size, title, paint mode, mask region, screen
 * output, caption dragging and surface reuse. MaskRegion is also tested directly with generated
 * PNGs. TemplateDialog covers a dialog whose children are added in code, so loading a layout
 * applies records to existing children instead of creating them.
 */
#include "skin/BasicNoneBorderDlg.h"

#include "app/DataInstall.h"
#include "platform/gfx/Image.h"
#include "skin/DisplayCtrls.h"
#include "tests/skin/LayoutDialogs.h"
#include "tests/skin/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace {

using platform::Point;
using platform::Rect;
using skin::test::HeadlessTest;
using skin::test::LayoutDialog;

// The mask BMP sits beside the background PNG in the installed picture folder.
std::string MaskPath() { return GetPictureFolder() + "/SearchDevice_BlackGround.bmp"; }

class DialogTest : public HeadlessTest {
protected:
    // Each test gets the shipped English install in its temporary area, so relative layout paths
    // resolve there.
    void SetUp() override { skin::test::InstallShippedEnglish(temp); }
    void LoadShipped(LayoutDialog& dialog) {
        // An ASSERT in a void helper only returns from the helper, so the calling test carries on
        // after a failed load.
        ASSERT_TRUE(dialog.LoadLayoutRelative(skin::test::kLayoutRelativePath, skin::test::kMainDialogID,
                                              skin::test::kLayoutGroup));
    }
};

TEST_F(DialogTest, ShippedLayoutSizesTitlesAndSkinsTheWindow) {
    LayoutDialog dialog;
    ASSERT_TRUE(dialog.Create());
    // The position set before loading must survive; only the size changes, to the layout's
    // 328x245.
    dialog.Move(Rect::FromXYWH(30, 40, 200, 100));
    EXPECT_FALSE(dialog.IsLayoutLoaded());
    LoadShipped(dialog);
    EXPECT_TRUE(dialog.IsLayoutLoaded());
    EXPECT_EQ(dialog.GetRect(), Rect::FromXYWH(30, 40, 328, 245));
    EXPECT_EQ(dialog.dialogInfo.DialogPos, dialog.GetRect());
    EXPECT_EQ(dialog.Text(), "Search Device");
    EXPECT_EQ(backend.StateOf(dialog).title, "Search Device");
    EXPECT_EQ(dialog.PaintMode(), PaintBGImage);
    EXPECT_EQ(dialog.ImageWidth(), 328);
    // The text colour 244,245,247 comes back as opaque ARGB 0xFFF4F5F7.
    EXPECT_EQ(dialog.TextColor(), 0xFFF4F5F7u);
}

TEST_F(DialogTest, DialogPosAddsItsOffsetToTheSize) {
    LayoutDialog dialog;
    dialog.Move(Rect::FromXYWH(5, 6, 200, 100));
    // DialogPos counts as offset plus size: 10,20 with 100x50 gives a 110x70 window, and the
    // window keeps its own position 5,6.
    dialog.dialogInfo.DialogPos = Rect::FromXYWH(10, 20, 100, 50);
    dialog.BuildLayout();
    EXPECT_EQ(dialog.GetRect(), Rect::FromXYWH(5, 6, 110, 70));
}

TEST_F(DialogTest, LayoutWithoutASizeLeavesTheWindowShowing) {
    LayoutDialog dialog;
    // A missing file still counts as loaded, but it leaves the template size and no children; an
    // empty path returns false.
    EXPECT_TRUE(dialog.LoadLayout(temp.File("absent.xml"), skin::test::kMainDialogID, skin::test::kLayoutGroup));
    EXPECT_EQ(dialog.GetSize(), CBasicDialog::kTemplateSize);
    EXPECT_TRUE(dialog.Children().empty());
    EXPECT_FALSE(dialog.LoadLayout("", skin::test::kMainDialogID, skin::test::kLayoutGroup));
    EXPECT_EQ(dialog.GetSize(), CBasicDialog::kTemplateSize);
}

TEST_F(DialogTest, ShippedMaskRoundsOnlyTheTopCorners) {
    LayoutDialog dialog;
    dialog.SetMaskBitmap(MaskPath());
    LoadShipped(dialog);
    const platform::Region* region = dialog.GetRegion();
    ASSERT_NE(region, nullptr);
    ASSERT_EQ(region->GetSize(), (platform::Size{328, 245}));
    const int cut[] = {5, 3, 2, 1}; // pixels cut from each side in rows 0 to 3
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < cut[y]; ++x) {
            EXPECT_FALSE(region->Contains({x, y})) << x << "," << y;
            EXPECT_FALSE(region->Contains({327 - x, y})) << 327 - x << "," << y;
        }
        EXPECT_TRUE(region->Contains({cut[y], y}));
        EXPECT_TRUE(region->Contains({327 - cut[y], y}));
    }
    // Points just below the cut rows and at both bottom corners are inside, so the bottom is not
    // rounded.
    for (const Point p : {Point{5, 0}, Point{0, 4}, Point{327, 4}, Point{0, 244}, Point{327, 244}}) {
        EXPECT_TRUE(region->Contains(p)) << p.x << "," << p.y;
    }
    // What the screen gets: nothing outside the shape, the skin inside it.
    const platform::Surface shot = backend.Snapshot(dialog);
    // Cut pixels come out as zero; a pixel inside the shape matches the skin image.
    EXPECT_EQ(shot.Pixel(0, 0), 0u);
    EXPECT_EQ(shot.Pixel(327, 0), 0u);
    EXPECT_EQ(shot.Pixel(5, 0), platform::Image::Load(dialog.dialogInfo.DialogBGPath).Pixel(5, 0));
}

TEST_F(DialogTest, OnlyTheTop35RowsOfTheMaskCut) {
    const platform::Argb key = ToARGB(kMaskKeyColor);
    // A 20x40 mask with key pixels at x 8 to 11 in rows 34 and 35. Only row 34, within the top 35
    // rows, is cut.
    const std::string path = skin::test::WritePng(temp, "mask.png", {20, 40}, [&](int32_t x, int32_t y) {
        return (y == 34 || y == 35) && x >= 8 && x < 12 ? key : 0xFFFFFFFF;
    });
    const platform::Region region = MaskRegion(platform::Image::Load(path), {20, 40});
    for (int32_t x = 0; x < 20; ++x) {
        EXPECT_EQ(region.Contains({x, 34}), x < 8 || x >= 12) << x;
        EXPECT_TRUE(region.Contains({x, 35})) << x;
    }
    // A key run that reaches the mask's right edge is cut up to it.
    const std::string edge =
        skin::test::WritePng(temp, "edge.png", {6, 1}, [&](int32_t x, int32_t) { return x >= 4 ? key : 0xFFFFFFFF; });
    // The 6x1 mask is applied to a 10x2 window: keys at x 4 and 5 are cut, and x 6, beyond the
    // mask, stays inside.
    const platform::Region edged = MaskRegion(platform::Image::Load(edge), {10, 2});
    EXPECT_TRUE(edged.Contains({3, 0}));
    EXPECT_FALSE(edged.Contains({4, 0}));
    EXPECT_FALSE(edged.Contains({5, 0}));
    EXPECT_TRUE(edged.Contains({6, 0}));
}

// A layout of exactly the size the window already has brings no size change: the mask
// must be cut all the same.
TEST_F(DialogTest, ALayoutOfTheTemplateSizeStillGetsItsMask) {
    LayoutDialog dialog;
    dialog.SetMaskBitmap(MaskPath());
    // This size equals the window's, so the mask must be applied without a resize.
    dialog.dialogInfo.DialogPos = Rect{0, 0, CBasicDialog::kTemplateSize.width, CBasicDialog::kTemplateSize.height};
    dialog.BuildLayout();
    ASSERT_EQ(dialog.GetSize(), CBasicDialog::kTemplateSize);
    const platform::Region* region = dialog.GetRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->GetSize(), CBasicDialog::kTemplateSize);
    EXPECT_FALSE(region->Contains({0, 0}));
    EXPECT_TRUE(region->Contains({5, 0}));
}

// Layers with alpha blend onto what the surface holds: each paint must start clear, or
// the second frame differs from the first.
TEST_F(DialogTest, TheSkinLooksTheSameAtEveryRepaint) {
    const std::string glass = skin::test::WritePng(temp, "glass.png", {40, 30}, [](int32_t, int32_t) {
        return 0x80FF0000u; // half-transparent red
    });
    LayoutDialog dialog;
    dialog.dialogInfo.DialogPos = Rect{0, 0, 40, 30};
    dialog.dialogInfo.DialogBGPath = glass;
    dialog.dialogInfo.DlgPaintMode = PaintBGImage;
    dialog.BuildLayout();
    const platform::Argb first = backend.Snapshot(dialog).Pixel(10, 10);
    dialog.Invalidate();
    EXPECT_EQ(backend.Snapshot(dialog).Pixel(10, 10), first);
}

TEST_F(DialogTest, NoUsableMaskLeavesTheWindowRectangular) {
    // An empty path and a missing file both give no region.
    for (const std::string& path : {std::string(), temp.File("absent.bmp")}) {
        LayoutDialog dialog;
        dialog.SetMaskBitmap(path);
        LoadShipped(dialog);
        EXPECT_EQ(dialog.GetRegion(), nullptr) << path;
    }
}

TEST_F(DialogTest, CaptionBandDragsFromTheWindowAndItsDisplayControls) {
    struct Case {
        Point at;
        bool drags;
    };
    // Row 27 is the last draggable row and row 28 the first that is not, both over the background
    // and over the title control.
    const Case cases[] = {
        {{320, 27}, true}, {{320, 28}, false}, // the window's own background
        {{150, 27}, true}, {{150, 28}, false}, // over the title control
        {{15, 10}, true},                      // over the logo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        LayoutDialog dialog;
        ASSERT_TRUE(dialog.Create());
        LoadShipped(dialog);
        // Each case uses a fresh, shown dialog and releases the button afterwards.
        dialog.Show(true);
        backend.MouseDown(dialog, c.at);
        EXPECT_EQ(dialog.IsMoveDragging(), c.drags);
        backend.MouseUp(dialog, c.at);
    }
}

TEST_F(DialogTest, DisplayControlsShowTheSkinUnderThem) {
    LayoutDialog dialog;
    LoadShipped(dialog);
    const platform::Image skinImage = platform::Image::Load(dialog.dialogInfo.DialogBGPath);
    const platform::Surface shot = backend.Snapshot(dialog);
    // Right of the title text and of the hint text only the skin shows.
    for (const Point p : {Point{295, 6}, Point{296, 26}, Point{280, 200}, Point{110, 45}}) {
        EXPECT_EQ(shot.Pixel(p.x, p.y), skinImage.Pixel(p.x, p.y)) << p.x << "," << p.y;
    }
    // Each display control kept the snapshot of the skin under it.
    const auto* title = dialog.FindDisplayCtrl(2102);
    // The title control 2102 sits at 30,4, so pixel 0,0 of its cache equals skin pixel 30,4.
    EXPECT_EQ(title->BGCache().GetSize(), title->GetSize());
    EXPECT_EQ(title->BGCache().Pixel(0, 0), skinImage.Pixel(30, 4));
}

TEST_F(DialogTest, RepaintsOfTheSameSizeKeepEverySurface) {
    LayoutDialog dialog;
    LoadShipped(dialog);
    // The first snapshot creates the surfaces. Comparing native pointers after a same-size repaint
    // shows that none was replaced.
    backend.Snapshot(dialog);
    auto surfaces = [&] {
        std::vector<const cairo_surface_t*> all{dialog.PaintedSurface()->Native()};
        for (const auto& child : dialog.Children()) {
            all.push_back(child->PaintedSurface()->Native());
            // Each child is expected to be a CBasicPropertyFrame; a dynamic_cast to a reference
            // throws for any other type.
            all.push_back(dynamic_cast<const CBasicPropertyFrame&>(*child).BGCache().Native());
        }
        return all;
    };
    const auto before = surfaces();
    dialog.Invalidate();
    backend.Snapshot(dialog);
    EXPECT_EQ(surfaces(), before);
}

// A dialog whose children come from code, as a template would give them.
class TemplateDialog : public CBasicDialog {
public:
    TemplateDialog() {
        // Children are added in the constructor, before any layout loads; AddChild yields the
        // owned child, whose address is kept.
        child = &AddChild(std::make_unique<FontRecorder>());
        child->SetId(2102);
        hint = &AddChild(std::make_unique<CShowTextImageCtrl>());
        hint->SetId(2106);
    }
    struct FontRecorder : platform::Window {
        const platform::Font* font = nullptr;
        // Records the font pointer sent with WM_SETFONT, so the test can check the size applied
        // from the layout.
        intptr_t OnMessage(uint32_t message, intptr_t wParam, intptr_t) override {
            if (message == platform::WM_SETFONT) {
                font = reinterpret_cast<const platform::Font*>(wParam);
            }
            return 0;
        }
    };
    FontRecorder* child;
    CShowTextImageCtrl* hint;
};

TEST_F(DialogTest, PlainDialogFillsItsColourAndAppliesRecordsToItsChildren) {
    TemplateDialog dialog;
    ASSERT_TRUE(dialog.LoadLayoutRelative(skin::test::kLayoutRelativePath, skin::test::kMainDialogID,
                                          skin::test::kLayoutGroup));
    // Without a control factory, no record creates a child; only the two existing children are
    // updated.
    EXPECT_EQ(dialog.Children().size(), 2u); // no factory here
    // Record 2102's position, text and font size 21 reach the child added in code.
    EXPECT_EQ(dialog.child->GetRect(), Rect::FromXYWH(30, 4, 270, 25));
    EXPECT_EQ(dialog.child->Text(), "Nimbrel");
    ASSERT_NE(dialog.child->font, nullptr);
    EXPECT_EQ(dialog.child->font->EmSize(), 21.0);
    // A skinned child takes its record's text colour, as the factory would give it.
    EXPECT_EQ(dialog.hint->TextColor(), 0xFFF4F5F7u);
    // DialogBGColor "255,255,255", whatever the skin image.
    EXPECT_EQ(backend.Snapshot(dialog).Pixel(200, 100), 0xFFFFFFFFu);
}

} // namespace
