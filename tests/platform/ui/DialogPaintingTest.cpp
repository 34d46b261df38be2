// What the layer-drawn controls of a dialog put on the screen, read back from the composed
// headless surface. Text is drawn by a renderer that paints each character as a solid block.
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// With a fixed cell size, text positions can be worked out by hand: "[20]abc" has 7 characters, so
// it covers 7 * 6 = 42 pixels.
constexpr int kCharWidth = 6;
constexpr int kLineHeight = 12;

class BlockRenderer : public TextRenderer {
public:
    // The font is ignored, so results do not depend on installed fonts. "aa bb" measures 5 * 6 =
    // 30 by 12.
    SIZE MeasureLine(const FontDescription&, std::u16string_view line) override {
        return SIZE{static_cast<LONG>(line.size()) * kCharWidth, kLineHeight};
    }
    void DrawLine(PixelSurface& target, const RECT& clip, const FontDescription&,
                  std::u16string_view line, int x, int y, COLORREF colour) override {
        // Rows and columns are limited to the overlap of the text block and the clip, whose right
        // and bottom edges are exclusive. If the two do not meet, the loops do not run and nothing
        // is written.
        for (int row = std::max<int>(y, clip.top);
             row < std::min<int>(y + kLineHeight, clip.bottom); ++row) {
            for (int column = std::max<int>(x, clip.left);
                 column < std::min<int>(x + static_cast<int>(line.size()) * kCharWidth, clip.right);
                 ++column) {
                // The top byte is forced to opaque, just as Pixel() does, so a drawn pixel can be
                // compared for exact equality.
                target.At(column, row) = 0xFF000000u | PixelFromColour(colour);
            }
        }
    }
};

constexpr UINT kCountdown = 1;
constexpr UINT kControls = 2;

// Positions and sizes here are dialog units, not pixels: the probes further down count the 60-unit
// labels as 90 pixels wide and the 20-unit one as 30.
std::vector<DialogTemplate> Templates() {
    return {
        // A skinned countdown: a left-aligned label over the painted background.
        {kCountdown,
         WS_POPUP | WS_BORDER | DS_SETFONT,
         WS_EX_TOOLWINDOW,
         0,
         0,
         120,
         40,
         "",
         "宋体",
         9,
         {{1001, "STATIC", "Static", WS_VISIBLE | SS_LEFT, WS_EX_TRANSPARENT, 8, 8, 80, 10}}},
        {kControls,
         WS_POPUP | DS_SETFONT,
         0,
         0,
         0,
         200,
         100,
         "",
         "宋体",
         9,
         {{1, "BUTTON", "OK", WS_VISIBLE | BS_DEFPUSHBUTTON, 0, 100, 10, 50, 14},
          {10, "BUTTON", "ab", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 10, 10, 60, 10},
          {20, "STATIC", "left", WS_VISIBLE | SS_LEFT, 0, 10, 30, 60, 10},
          {21, "STATIC", "mid", WS_VISIBLE | SS_CENTER, 0, 10, 45, 60, 10},
          {22, "STATIC", "aa bb cc", WS_VISIBLE | SS_LEFT, 0, 10, 60, 20, 30}}},
    };
}

class DialogPainting : public ::testing::Test {
protected:
    void SetUp() override {
        InstallWindowDeviceContexts();
        SetTextRenderer(&renderer);
        // The source hands out pointers into the fixture's own vector, so that vector must not
        // change while a dialog may still use a template. Looping by reference matters too: the
        // address of a copy would dangle after the return.
        SetDialogTemplateSource([this](UINT id) -> const DialogTemplate* {
            for (const DialogTemplate& dialog : templates) {
                if (dialog.id == id) {
                    return &dialog;
                }
            }
            return nullptr;
        });
    }
    void TearDown() override {
        // Both hooks refer to members of this fixture, so they are cleared before those members
        // are destroyed.
        SetDialogTemplateSource(nullptr);
        SetTextRenderer(nullptr);
    }
    // Coordinates count from the given window's own corner, so a probe on a label does not depend
    // on where the label sits in the dialog.
    std::uint32_t At(CWnd* window, int x, int y) const {
        return harness.PixelAt(window->GetSafeHwnd(), x, y);
    }

    std::vector<DialogTemplate> templates = Templates();
    BlockRenderer renderer;
    // Declared last and therefore destroyed first, while the renderer and the templates still
    // exist.
    HeadlessWindowHarness harness;
};

constexpr std::uint32_t Pixel(COLORREF colour) {
    return 0xFF000000u | PixelFromColour(colour);
}

// The skin changes with every tick, and the label is repainted over it where the dialog
// invalidates the label's rectangle, as a skinned countdown does.
class CountdownDialog : public CDialog {
public:
    CountdownDialog() : CDialog(kCountdown) {}
    // Three clearly different colours, so a probed pixel tells at which tick its background was
    // painted.
    static constexpr COLORREF kSkins[] = {RGB(0, 0, 200), RGB(0, 160, 0), RGB(120, 0, 120)};
    static constexpr COLORREF kInk = RGB(250, 20, 20);
    // Selects the skin in OnEraseBkgnd and the number in the label; the test also reads it to
    // confirm that the timer fired.
    int ticks = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        // Sizes are set again in pixels, so that the probes of this dialog do not rest on the
        // conversion from dialog units.
        MoveWindow(0, 0, 200, 60);
        GetDlgItem(1001)->MoveWindow(10, 10, 120, 12);
        // The same text that OnTimer's formula would give for tick 0.
        SetDlgItemText(1001, "[20]abc");
        SetTimer(9001, 1000);
        return TRUE;
    }
    BOOL OnEraseBkgnd(CDC* dc) override {
        CRect client;
        GetClientRect(&client);
        // The skin follows the current tick, but only the invalidated area takes it on; the rest
        // keeps the colour of an earlier tick.
        dc->FillSolidRect(&client, kSkins[ticks % 3]);
        // TRUE reports the background as erased, so no default fill is asked for over the skin.
        return TRUE;
    }
    HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT kind) override {
        if (kind == CTLCOLOR_STATIC) {
            // Transparent mode together with the null brush leaves the skin visible around the
            // characters; an opaque mode or a real brush would cover it.
            dc->SetBkMode(TRANSPARENT);
            dc->SetTextColor(kInk);
            return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
        }
        return CDialog::OnCtlColor(dc, window, kind);
    }
    void OnTimer(UINT_PTR) override {
        // Counted before the invalidation, so the repaint it causes already uses the new skin.
        ++ticks;
        char text[32];
        // The first tick gives 20 - 11 = 9, so the text drops from 7 characters to 6 and its ink
        // from 42 pixels to 36. That uncovers a strip where old ink could linger.
        std::snprintf(text, sizeof text, "[%d]abc", 20 - ticks * 11);
        CWnd* label = GetDlgItem(1001);
        label->SetWindowText(text);
        CRect rect;
        label->GetWindowRect(&rect);
        // GetWindowRect answers in screen coordinates, while InvalidateRect on the dialog expects
        // its client coordinates.
        ScreenToClient(&rect);
        // The dialog itself is invalidated, with erasing, because it paints the skin behind the
        // label. The label alone has no background to wipe out its old characters.
        InvalidateRect(&rect, TRUE);
    }
};

TEST_F(DialogPainting, ATransparentLabelShowsTheSkinAndIsRepaintedOverItsNewBackground) {
    CountdownDialog dialog;
    ASSERT_TRUE(dialog.Create(kCountdown));
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    CWnd* label = dialog.GetDlgItem(1001);
    // "[20]abc" is 42 pixels of ink; the rest of the label shows the skin.
    EXPECT_EQ(At(label, 3, 5), Pixel(CountdownDialog::kInk));
    // Column 40 lies in the seventh character, which covers columns 36 to 41; column 50 is past
    // the text.
    EXPECT_EQ(At(label, 40, 5), Pixel(CountdownDialog::kInk));
    EXPECT_EQ(At(label, 50, 5), Pixel(CountdownDialog::kSkins[0]));
    EXPECT_EQ(At(&dialog, 2, 2), Pixel(CountdownDialog::kSkins[0]));

    harness.Advance(1000);
    ASSERT_EQ(dialog.ticks, 1);
    // "[9]abc" is one character shorter: where its last one was, the new skin shows, not the
    // old ink nor the old skin; outside the label the dialog was not repainted.
    EXPECT_EQ(At(label, 3, 5), Pixel(CountdownDialog::kInk));
    EXPECT_EQ(At(label, 34, 5), Pixel(CountdownDialog::kInk));
    // Column 39 was ink before the tick, but the six characters left end at column 35.
    EXPECT_EQ(At(label, 39, 5), Pixel(CountdownDialog::kSkins[1]));
    EXPECT_EQ(At(label, 100, 5), Pixel(CountdownDialog::kSkins[1]));
    EXPECT_EQ(At(&dialog, 2, 2), Pixel(CountdownDialog::kSkins[0]));
}

TEST_F(DialogPainting, ControlsDrawnWithTheFaceColoursByDefault) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kControls));
    // Checked before the dialog is shown, so the tick is part of the first painting.
    dialog.CheckDlgButton(10, BST_CHECKED);
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    const std::uint32_t face = Pixel(GetSysColor(COLOR_BTNFACE));
    const std::uint32_t ink = Pixel(GetSysColor(COLOR_WINDOWTEXT));
    const std::uint32_t window = Pixel(GetSysColor(COLOR_WINDOW));
    CWnd* ok = dialog.GetDlgItem(1);
    CRect okRect;
    ok->GetClientRect(&okRect);
    CWnd* check = dialog.GetDlgItem(10);
    CRect checkRect;
    check->GetClientRect(&checkRect);
    // The box is 13 pixels high and centred vertically in the control; the probes for its inside
    // and its tick count down from this top edge.
    const int boxTop = (checkRect.Height() - 13) / 2;
    struct Probe {
        const char* what;
        CWnd* window;
        int x, y;
        std::uint32_t expected;
    };
    // Positions follow from the cell size. "left" ends at 4 * 6 = 24, so column 25 is bare face;
    // "mid" is 18 wide in 90 pixels, so it starts at 36. The check box's caption begins after the
    // 13-pixel box and a gap of 4, and "cc" ends at 12, which leaves column 13 empty.
    const Probe probes[] = {
        {"dialog background", &dialog, 1, 1, face},
        {"default button's frame", ok, 0, 0, Pixel(GetSysColor(COLOR_WINDOWFRAME))},
        {"default button's light edge", ok, 1, 1, Pixel(GetSysColor(COLOR_BTNHIGHLIGHT))},
        {"default button's face", ok, 4, 4, face},
        {"default button's caption, centred", ok, okRect.Width() / 2, okRect.Height() / 2,
         Pixel(GetSysColor(COLOR_BTNTEXT))},
        {"check box's box", check, 3, boxTop + 3, window},
        {"check box's tick", check, 3, boxTop + 5, ink},
        {"check box's caption", check, 13 + 4 + 1, checkRect.Height() / 2, ink},
        {"check box's background", check, checkRect.Width() - 2, 1, face},
        {"left label's ink", dialog.GetDlgItem(20), 1, 1, ink},
        {"left label beyond its text", dialog.GetDlgItem(20), 4 * kCharWidth + 1, 1, face},
        {"centred label starts in the middle", dialog.GetDlgItem(21), (90 - 18) / 2 + 1, 1, ink},
        {"centred label's left", dialog.GetDlgItem(21), (90 - 18) / 2 - 2, 1, face},
        // "aa bb cc" in 30 pixels: "aa bb" is 30 wide and fits; "cc" goes to the next line.
        {"wrapped label, first line", dialog.GetDlgItem(22), 29, 1, ink},
        {"wrapped label, second line", dialog.GetDlgItem(22), 1, kLineHeight + 1, ink},
        {"wrapped label, second line's end", dialog.GetDlgItem(22), 13, kLineHeight + 1, face},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(At(probe.window, probe.x, probe.y), probe.expected) << probe.what;
    }
}

} // namespace
