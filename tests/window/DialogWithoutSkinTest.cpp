// The skinned dialogs when none of their bitmaps can be loaded: the buttons are there without
// images and still work. A program of its own, as the dialogs keep their bitmaps for the process
// once loaded.
#include "window/DialogInformation.h"
#include "window/DialogTest.h"
#include "window/DialogVerify.h"

#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "res/ModuleResources.h"

#include <gtest/gtest.h>

namespace {

class DialogWithoutSkinTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallModuleResources();
        // The templates stay; every bitmap and icon fails to load.
        SetResourceLoader([](ResourceKind, UINT, std::vector<std::uint8_t>&) { return false; });
        InstallWindowDeviceContexts();
    }
    HeadlessWindowHarness harness;
};

TEST_F(DialogWithoutSkinTest, ButtonsWithoutImagesStillWork) {
    auto* notice = new CDialogInformation;
    notice->SetText("无图");
    ASSERT_TRUE(notice->ShowModeless());
    const HWND window = notice->GetSafeHwnd();
    ASSERT_EQ(2u, notice->GetButtons().size());
    CBitmapViewer* close = notice->GetButtons().back().get();
    EXPECT_EQ(CDialogInformation::closeCommand, close->GetCommandId());
    EXPECT_EQ(2, close->GetFrameCount()) << "the frames are kept as null images";
    harness.Click(close->GetSafeHwnd(), POINT{10, 10});
    EXPECT_FALSE(IsWindow(window));

    CDialogVerify verify;
    harness.WhenIdle([&] {
        ASSERT_EQ(3u, verify.GetButtons().size());
        harness.Click(verify.GetButtons()[1]->GetSafeHwnd(), POINT{10, 10});
    });
    EXPECT_EQ(IDOK, verify.DoModal());
    EXPECT_EQ(1, verify.GetAccepted());

    auto* hint = new CDialogTest;
    ASSERT_TRUE(hint->Create(CDialogTest::IDD));
    hint->ShowWindow(SW_SHOW);
    const HWND hintWindow = hint->GetSafeHwnd();
    harness.Click(hintWindow, POINT{10, 8});
    EXPECT_FALSE(IsWindow(hintWindow));
}

} // namespace
