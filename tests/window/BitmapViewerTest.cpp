// The image button: frames by state, the disabled image, sounds, the tooltip relay, and presses
// that reach the parent posted with the command id.
#include "window/BitmapViewer.h"

#include "app/GameOptions.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/WindowDC.h"
#include "platform/sound/Sound.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Press {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Press&) const = default;
};

// A dialog-like parent: records every press that reaches it, and may delete the button on a
// press, as the skinned dialogs do when they close.
class PressRecorder : public CWnd {
public:
    std::vector<Press> presses;
    // Not owned: it points at the fixture's own smart pointer, so resetting through it also leaves
    // the test's button null. While it is null, presses are only recorded.
    std::unique_ptr<CBitmapViewer>* deleteOnPress = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP) {
            // Recorded before any deletion, so the press that destroys the button is still in the
            // list.
            presses.push_back(Press{message, wParam, lParam});
            // The bound 105 separates a press posted by a button, such as 8002, from a press on
            // the parent's own body, whose wParam holds key flags of at most 15 here. Only the
            // former deletes the button.
            if (deleteOnPress != nullptr && wParam >= 105) {
                deleteOnPress->reset();
            }
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RecordingOutput : public ISoundOutput {
public:
    // Keeps just the sample rate, so two waves with the same rate would look alike to a test.
    void Play(std::shared_ptr<const WaveSound> wave) override { played.push_back(wave->rate); }
    void Stop() override {}
    std::vector<unsigned> played; // sample rates: 44100 the entering sound, 11025 the press
};

// The default size equals the 40 x 30 button that the tests create. The caller owns the returned
// handle; the fixture deletes its bitmaps in TearDown.
HBITMAP SolidBitmap(COLORREF colour, int width = 40, int height = 30) {
    HBITMAP bitmap = CreateColourBitmap(width, height);
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* previous = memory.SelectObject(CBitmap::FromHandle(bitmap));
    memory.FillSolidRect(0, 0, width, height, colour);
    // GDI will not delete a bitmap that is still selected into a device context, so the old one
    // goes back before the handle is handed out.
    memory.SelectObject(previous);
    return bitmap;
}

// A COLORREF keeps red in its low byte, while the harness reports opaque pixels with red above
// green and blue. RGB(200, 0, 0) is 0x000000C8 and becomes 0xFFC80000.
constexpr std::uint32_t Pixel(COLORREF colour) {
    return 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// Each frame has its own colour, so a single pixel tells which frame was painted.
const COLORREF frameColours[3] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)};
const COLORREF disabledColour = RGB(90, 90, 90);

class BitmapViewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The popup's origin is screen (100, 100). Its client point (200, 150), used throughout as
        // "off the button", lies well outside the button's rectangle from (10, 10) to (50, 40).
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 300), nullptr, 0));
        for (COLORREF colour : frameColours) {
            bitmaps.push_back(SolidBitmap(colour));
        }
        // Lands at index 3, after the three frames; MakeButton relies on that position.
        bitmaps.push_back(SolidBitmap(disabledColour));
        // The output is a global pointer to a fixture member, so TearDown must clear it before the
        // member dies.
        SetSoundOutput(&sound);
        SoundOn = 1;
    }
    void TearDown() override {
        // The button goes first because it was given the bitmap handles that are deleted below.
        button.reset();
        SetSoundOutput(nullptr);
        SoundOn = 1;
        for (HBITMAP bitmap : bitmaps) {
            DeleteObject(bitmap);
        }
    }

    // A button set up the way the button bar and the dialogs do it.
    CBitmapViewer& MakeButton(int frames, bool enabled = true, std::int32_t command = 8002) {
        button = std::make_unique<CBitmapViewer>();
        EXPECT_TRUE(button->Create(&parent, CRect(10, 10, 50, 40), 1, WS_VISIBLE | 0x20));
        button->SetImageType(CBitmapViewer::BitmapHandles);
        for (int frame = 0; frame < frames; ++frame) {
            button->AddFrameHandle(bitmaps[frame]);
        }
        button->SetDisabledImageHandle(bitmaps[3]);
        button->SetCommandId(command);
        button->SetAnimated(false);
        button->SetEnabled(enabled);
        // Lets the pending paint run, so that Shown reads the finished picture.
        harness.PumpUntilIdle();
        return *button;
    }
    // The centre of the 40 x 30 button, in its own client coordinates.
    std::uint32_t Shown() { return harness.PixelAt(button->GetSafeHwnd(), 20, 15); }
    HWND Button() const { return button->GetSafeHwnd(); }
    // The text the button's tooltip box shows, "" while it is hidden.
    std::string TipShows() {
        // Asks the backend what is on display instead of the control what it believes. A missing
        // box gives "(no box)", so it can't pass for a hidden tip.
        const HWND tip = button->GetToolTip()->GetSafeHwnd();
        const HeadlessBackend::ToolTip* box = harness.Backend().HostedToolTip(tip);
        const HeadlessBackend::HostedRecord* record = harness.Backend().HostedRecordOf(tip);
        if (box == nullptr || record == nullptr) {
            return "(no box)";
        }
        return record->visible ? box->Text() : "";
    }

    // Declared first, hence destroyed last: the windows below are gone before the harness that
    // hosts them.
    HeadlessWindowHarness harness;
    PressRecorder parent;
    std::vector<HBITMAP> bitmaps;
    RecordingOutput sound;
    std::unique_ptr<CBitmapViewer> button;
};

// The expected frame index after each step for a button with the given number of frames.
struct FrameCase {
    int frames;
    std::int16_t hovered, pressed, released;
};

TEST_F(BitmapViewerTest, FrameFollowsHoverPressAndRelease) {
    const FrameCase cases[] = {
        {1, 0, 0, 0},
        {2, 1, 1, 1}, // no pressed frame: the hover frame stays while pressed
        {3, 1, 2, 1},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.frames);
        MakeButton(c.frames);
        // Puts the pointer off the button first, so the next move counts as entering it.
        harness.MouseMove(parent, POINT{200, 150});
        EXPECT_EQ(0, button->GetCurrentFrame());
        EXPECT_EQ(Pixel(frameColours[0]), Shown());
        harness.MouseMove(Button(), POINT{5, 5});
        EXPECT_TRUE(button->IsHovering());
        EXPECT_EQ(c.hovered, button->GetCurrentFrame());
        EXPECT_EQ(Pixel(frameColours[c.hovered]), Shown());
        harness.MouseDown(Button(), POINT{5, 5});
        // Pressing moves on to frame 2 only if there is one: three frames go 1, 2, 1, while two
        // stay at 1 and a single frame stays at 0.
        EXPECT_EQ(c.pressed, button->GetCurrentFrame());
        EXPECT_EQ(Pixel(frameColours[c.pressed]), Shown());
        harness.MouseUp(Button(), POINT{5, 5});
        EXPECT_EQ(c.released, button->GetCurrentFrame());
        EXPECT_EQ(Pixel(frameColours[c.released]), Shown());
        harness.MouseMove(parent, POINT{200, 150});
        EXPECT_FALSE(button->IsHovering());
        EXPECT_EQ(0, button->GetCurrentFrame());
        EXPECT_EQ(Pixel(frameColours[0]), Shown());
    }
}

TEST_F(BitmapViewerTest, PressesArePostedWithTheCommandIdAndSoundsPlayWhileTheOptionIsOn) {
    MakeButton(3);
    harness.MouseMove(Button(), POINT{5, 5});
    harness.Click(Button(), POINT{5, 5});
    // The parent gets the command id in place of the key flags, and 0 in place of the pointer
    // position.
    EXPECT_EQ(parent.presses,
              (std::vector<Press>{{WM_LBUTTONDOWN, 8002, 0}, {WM_LBUTTONUP, 8002, 0}}));
    // Entering sounds once and pressing once; the release adds nothing.
    EXPECT_EQ(sound.played, (std::vector<unsigned>{44100, 11025}));

    // A press that arrives by SendMessage still reaches the parent only through the queue.
    parent.presses.clear();
    // SendMessage runs the button's handler before it returns, so a still empty list proves that
    // the parent's copy waits in the queue. The MK_LBUTTON passed here is replaced by the command
    // id.
    button->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    EXPECT_TRUE(parent.presses.empty());
    harness.PumpUntilIdle();
    EXPECT_EQ(parent.presses, (std::vector<Press>{{WM_LBUTTONDOWN, 8002, 0}}));

    SoundOn = 0;
    sound.played.clear();
    // Leaving and entering again would give the entering sound too, so both sounds are covered
    // while the option is off.
    harness.MouseMove(parent, POINT{200, 150});
    harness.MouseMove(Button(), POINT{5, 5});
    harness.Click(Button(), POINT{5, 5});
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(BitmapViewerTest, AnimatedButtonGivesNoPressFeedbackButStillPosts) {
    MakeButton(3);
    button->SetAnimated(true);
    harness.MouseMove(Button(), POINT{5, 5});
    // Drops the sound of entering, leaving only what the press itself might play.
    sound.played.clear();
    harness.MouseDown(Button(), POINT{5, 5});
    // Still the hover frame, although a pressed frame exists.
    EXPECT_EQ(1, button->GetCurrentFrame());
    EXPECT_TRUE(sound.played.empty());
    EXPECT_EQ(parent.presses, (std::vector<Press>{{WM_LBUTTONDOWN, 8002, 0}}));
    // Hovering started the frame timer; every third tick of it moves to the next frame.
    harness.Advance(3 * 250);
    // Three ticks of 250 ms take frame 1 to 2; the next three wrap from the last frame to 0.
    EXPECT_EQ(2, button->GetCurrentFrame());
    harness.Advance(3 * 250);
    EXPECT_EQ(0, button->GetCurrentFrame());
}

TEST_F(BitmapViewerTest, DisabledButtonShowsItsImageIgnoresClicksAndStaysSilent) {
    MakeButton(3, false);
    EXPECT_EQ(Pixel(disabledColour), Shown());
    harness.MouseMove(Button(), POINT{5, 5});
    harness.Click(Button(), POINT{5, 5});
    // A disabled button doesn't track the pointer either, so no hover frame is waiting when it is
    // enabled below.
    EXPECT_FALSE(button->IsHovering());
    EXPECT_EQ(0, button->GetCurrentFrame());
    EXPECT_EQ(Pixel(disabledColour), Shown());
    EXPECT_TRUE(parent.presses.empty());
    EXPECT_TRUE(sound.played.empty());

    button->SetEnabled(true);
    harness.PumpUntilIdle();
    EXPECT_EQ(Pixel(frameColours[0]), Shown());
}

TEST_F(BitmapViewerTest, TooltipShowsAfterTheDelayOnlyWhileRelayIsOn) {
    struct Case {
        bool enabled;
        bool relay;
        bool shown;
    };
    // The second case shows that a disabled button still gives its tip: only the relay flag
    // decides.
    const Case cases[] = {{true, true, true}, {false, true, true}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.relay);
        harness.MouseMove(parent, POINT{200, 150});
        MakeButton(2, c.enabled);
        button->SetTooltipRelay(c.relay);
        button->SetTooltipText("投降");
        CToolTipCtrl* tip = button->GetToolTip();
        ASSERT_NE(nullptr, tip);
        ASSERT_NE(0u, tip->GetSafeHwnd());
        EXPECT_TRUE(tip->GetExStyle() & WS_EX_TOPMOST);
        harness.MouseMove(Button(), POINT{5, 5});
        // Stops 10 ms short of the delay, then passes it by 10 ms, so a tip that comes too early
        // fails as well as one that never comes.
        harness.Advance(CToolTipCtrl::initialDelayMs - 10);
        EXPECT_FALSE(tip->IsWindowVisible());
        harness.Advance(20);
        EXPECT_EQ(c.shown, tip->IsWindowVisible() != FALSE);
        EXPECT_EQ(c.shown ? "投降" : "", TipShows());
        if (c.shown) {
            EXPECT_EQ("投降", tip->GetWindowTextString());
            // Leaving the button takes the tip away.
            harness.MouseMove(parent, POINT{200, 150});
            harness.Advance(200);
            EXPECT_FALSE(tip->IsWindowVisible());
            EXPECT_EQ("", TipShows());
        }
    }
}

TEST_F(BitmapViewerTest, TooltipHidesOnClickAndAtTheEndOfItsShowTime) {
    MakeButton(2);
    button->SetTooltipText("离开");
    CToolTipCtrl* tip = button->GetToolTip();
    harness.MouseMove(Button(), POINT{5, 5});
    harness.Advance(CToolTipCtrl::initialDelayMs + 10);
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ("离开", TipShows());
    harness.Click(Button(), POINT{5, 5});
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ("", TipShows());
    // No new tip until the pointer has left the button.
    harness.MouseMove(Button(), POINT{6, 6});
    // Waits out the full delay again after a real move inside the button; the click must still
    // suppress the tip.
    harness.Advance(CToolTipCtrl::initialDelayMs + 10);
    EXPECT_FALSE(tip->IsWindowVisible());
    harness.MouseMove(parent, POINT{200, 150});
    harness.Advance(200);
    harness.MouseMove(Button(), POINT{5, 5});
    harness.Advance(CToolTipCtrl::initialDelayMs + 10);
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ("离开", TipShows());
    // The tip has already been up for some of the previous step, so a further full show time is
    // enough to end it.
    harness.Advance(CToolTipCtrl::showTimeMs);
    EXPECT_FALSE(tip->IsWindowVisible());
    EXPECT_EQ("", TipShows());
}

TEST_F(BitmapViewerTest, ParentThatDeletesTheButtonOnItsPressIsSafe) {
    MakeButton(3);
    parent.deleteOnPress = &button;
    harness.MouseMove(Button(), POINT{5, 5});
    button->SetTooltipText("关闭");
    // Saved now, because Button() would dereference the null pointer once the press has deleted
    // the button.
    const HWND gone = Button();
    harness.MouseDown(gone, POINT{5, 5});
    EXPECT_EQ(nullptr, button);
    EXPECT_FALSE(IsWindow(gone));
    // Parent point (15, 15) is the button's (5, 5): the release comes at the same place, where
    // only the parent is left.
    harness.MouseUp(parent, POINT{15, 15});
    // Gives any timer left from hovering or the tooltip time to fire after the button is gone.
    harness.Advance(1000);
    ASSERT_EQ(2u, parent.presses.size()); // the down of the button, the up on the body
    EXPECT_EQ((Press{WM_LBUTTONDOWN, 8002, 0}), parent.presses[0]);
    EXPECT_EQ(WM_LBUTTONUP, parent.presses[1].message);
    // 0x0F is the left, right, Shift and Control flags together, so this release carries no
    // command id.
    EXPECT_LE(parent.presses[1].wParam, 0x0Fu);
}

TEST_F(BitmapViewerTest, BodyPressesCarryOnlyKeyFlagsBelowEveryCommandId) {
    struct Case {
        WPARAM modifiers;
    };
    const Case cases[] = {{0}, {MK_SHIFT}, {MK_CONTROL}, {MK_SHIFT | MK_CONTROL}};
    for (const Case& c : cases) {
        parent.presses.clear();
        harness.Advance(GetDoubleClickTime() + 1); // a press, not a double click
        // Screen (300, 250) is client (200, 150) of the parent.
        const POINT screen{100 + 200, 100 + 150};
        harness.MouseAtScreen(screen, MouseAction::Press, MouseButton::Left, c.modifiers);
        harness.MouseAtScreen(screen, MouseAction::Press, MouseButton::Right, c.modifiers);
        harness.MouseAtScreen(screen, MouseAction::Release, MouseButton::Right, c.modifiers);
        harness.MouseAtScreen(screen, MouseAction::Release, MouseButton::Left, c.modifiers);
        // The recorder ignores right-button messages, so only the left press and release count.
        ASSERT_EQ(2u, parent.presses.size());
        for (const Press& press : parent.presses) {
            EXPECT_EQ(press.wParam & ~WPARAM{MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL}, 0u);
            // The same bound the recorder uses to tell a button's press from one on the body. With
            // Shift the press carries 4 + 1 = 5.
            EXPECT_LT(press.wParam, 105u);
        }
        EXPECT_EQ(c.modifiers | MK_LBUTTON, parent.presses[0].wParam);
    }
}

TEST_F(BitmapViewerTest, UnloadableBitmapLeavesAWorkingButton) {
    button = std::make_unique<CBitmapViewer>();
    ASSERT_TRUE(button->Create(&parent, CRect(10, 10, 50, 40), 1, WS_VISIBLE | 0x20));
    button->SetImageType(CBitmapViewer::BitmapResources);
    button->AddFrame(65000); // no such bitmap
    button->AddFrame(65001);
    button->SetDisabledImage(65002);
    button->SetCommandId(8001);
    button->SetAnimated(false);
    button->SetEnabled(true);
    button->SetCaption("  确定  ");
    // Frames that failed to load are still counted, which is why hovering below can reach frame 1.
    EXPECT_EQ(2, button->GetFrameCount());
    // The blanks around the caption are trimmed.
    EXPECT_EQ("确定", button->GetCaption());
    harness.MouseMove(Button(), POINT{5, 5});
    EXPECT_EQ(1, button->GetCurrentFrame());
    harness.Click(Button(), POINT{5, 5});
    EXPECT_EQ(parent.presses,
              (std::vector<Press>{{WM_LBUTTONDOWN, 8001, 0}, {WM_LBUTTONUP, 8001, 0}}));
    // Makes the button paint its disabled state without a loaded image; getting through the pump
    // is the check.
    button->SetEnabled(false);
    harness.PumpUntilIdle();
}

TEST_F(BitmapViewerTest, AFrameTypeWithoutImagesLoadsNothing) {
    button = std::make_unique<CBitmapViewer>();
    ASSERT_TRUE(button->Create(&parent, CRect(10, 10, 50, 40), 1, WS_VISIBLE));
    button->SetImageType(CBitmapViewer::BitmapHandles);
    // A resource number does not count as a frame while the type expects handles, and the unknown
    // type 7 below adds none either.
    button->AddFrame(2023);
    button->SetImageType(7);
    button->AddFrame(2023);
    EXPECT_EQ(0, button->GetFrameCount());
}

} // namespace
