/*
 * Drives a control site through the steps of a real caller, against a fake Flash control that can
 * fail at any one of them. The fake must exist before the class lookup, since the lookup depends
 * on it; the site then creates the control inside a parent window and hands out its interface.
 * Each case goes as far as its mode allows and checks the state left behind at that point.
 */
#include "platform/window/ControlSite.h"
#include "platform/testing/FakeFlashControl.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/Messages.h"

#include <gtest/gtest.h>

namespace {

using Mode = CFakeFlashControl::Mode;

// Each mode of the fake, through the steps a caller takes: look the class up, make the control,
// ask for the interface, give it a movie.
TEST(ControlSite, FlashControlTakesEachRoadOfItsMode) {
    HeadlessWindowHarness harness;
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, RECT{0, 0, 200, 200}, nullptr, 0));
    // Ordered by how far a case gets: a false in one column means the steps to its right are not
    // reached.
    const struct {
        Mode mode;
        HRESULT lookup;
        bool created, hasInterface, throws;
    } cases[] = {
        {Mode::LookupFails, REGDB_E_CLASSNOTREG, false, false, false},
        {Mode::CreationFails, S_OK, false, false, false},
        {Mode::NoInterface, S_OK, true, false, false},
        {Mode::MovieThrows, S_OK, true, true, true},
        {Mode::Works, S_OK, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Lives for one round, so each case starts with a fresh fake in its own mode.
        CFakeFlashControl fake(c.mode);
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(CFakeFlashControl::ProgId, &clsid), c.lookup);
        if (c.lookup != S_OK)
            continue;
        CControlSite site;
        // Compared with FALSE to turn the BOOL into a bool. The empty rectangle does not prevent
        // creation.
        ASSERT_EQ(site.CreateControl(clsid, nullptr, WS_CHILD | WS_VISIBLE, RECT{}, &parent,
                                     33005) != FALSE,
                  c.created);
        EXPECT_EQ(site.GetSafeHwnd() != 0, c.created);
        if (!c.created) {
            // A failed creation must leave neither a window nor a control behind.
            EXPECT_EQ(site.GetControlUnknown(), nullptr);
            continue;
        }
        EXPECT_EQ(site.GetDlgCtrlID(), 33005);
        // The interface is asked for by name and comes back untyped, so the cast must match the
        // name.
        auto* flash = static_cast<IShockwaveFlash*>(
            site.GetControlUnknown()->QueryInterface(IShockwaveFlash::Name));
        ASSERT_EQ(flash != nullptr, c.hasInterface);
        EXPECT_EQ(site.GetControlUnknown()->QueryInterface("IOther"), nullptr);
        if (!flash)
            continue;
        if (c.throws) {
            try {
                flash->put_Movie("C:\\Hall\\VorShow\\a.swf");
                ADD_FAILURE() << "no error raised";
            } catch (const _com_error& error) {
                EXPECT_EQ(error.Error(), CFakeFlashControl::MovieError);
                EXPECT_EQ(error.ErrorMessage(), "Error 0x8000FFFF");
            }
        } else {
            flash->put_Movie("C:\\Hall\\VorShow\\a.swf");
            // The path must arrive unchanged, backslashes included, and once.
            EXPECT_EQ(fake.Movies(), (std::vector<std::string>{"C:\\Hall\\VorShow\\a.swf"}));
        }
        // Destroying takes away the window and the control together.
        site.DestroyControl();
        EXPECT_EQ(site.GetSafeHwnd(), 0u);
        EXPECT_EQ(site.GetControlUnknown(), nullptr);
    }
    // Nothing stays registered once the fake is gone.
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(CFakeFlashControl::ProgId, &clsid), REGDB_E_CLASSNOTREG);
    parent.DestroyWindow();
}

} // namespace
