// Dialogs of the program's templates on the real Qt backend (offscreen, the project's fonts): the
// options dialog as it shows, grabbed to a PNG under the build folder to be looked at, and Enter
// and Escape reaching dialogs from the Qt widgets. This file is UTF-8 (it includes Qt).
#include "res/ModuleResources.h"

#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

#include <QColor>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace {

class QtDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        InstallQtPainting();
        InstallModuleResources();
        InstallWindowDeviceContexts();
    }
    QtWindowHarness harness;
};

int CountPixels(const QImage& image, const QRect& area, bool (*test)(QRgb)) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(image.pixel(x, y));
        }
    }
    return count;
}

bool IsDark(QRgb pixel) {
    return qGray(pixel) < 96;
}

bool IsWhite(QRgb pixel) {
    return qRed(pixel) > 230 && qGreen(pixel) > 230 && qBlue(pixel) > 230;
}

TEST_F(QtDialogs, TheOptionsDialogAsItShows) {
    CDialog dialog(365);
    QImage image;
    CRect window, client;
    CRect boxes[3];
    harness.WhenIdle([&] {
        dialog.CheckDlgButton(360, BST_CHECKED);
        dialog.CheckRadioButton(362, 364, 363);
        harness.PumpUntilIdle();
        const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        const std::string path = (folder + QStringLiteral("/options-dialog.png")).toStdString();
        ASSERT_TRUE(harness.SaveGrab(dialog.GetSafeHwnd(), path));
        image = QImage(QString::fromStdString(path));
        dialog.GetWindowRect(&window);
        dialog.GetClientRect(&client);
        dialog.ClientToScreen(&client);
        client.OffsetRect(-window.left, -window.top);
        const int ids[] = {360, 361, 363};
        for (int i = 0; i < 3; ++i) {
            dialog.GetDlgItem(ids[i])->GetWindowRect(&boxes[i]);
            boxes[i].OffsetRect(-window.left, -window.top);
        }
        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.size(), QSize(window.Width(), window.Height()));

    // The frame: a black line around it and an active caption with white title text and the
    // close box at its right end.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(window.Width() - 1, window.Height() - 1)), QColor(0, 0, 0));
    EXPECT_EQ(QColor(image.pixel(window.Width() / 2, 3)), QColor(10, 36, 106));
    EXPECT_GT(CountPixels(image, QRect(4, 2, 40, client.top - 4), IsWhite), 10) << "the title";
    const QRect closeBox(window.Width() - 24, 4, 20, client.top - 8);
    EXPECT_GT(CountPixels(image, closeBox, IsDark), 8) << "the close box's cross";
    // The face-coloured client area and the controls on it: the check box's tick, the second
    // check box left empty, the checked radio button's dot.
    EXPECT_EQ(QColor(image.pixel(client.left + 2, client.top + 2)), QColor(240, 240, 240));
    auto markArea = [&](const CRect& box) {
        return QRect(box.left + 3, box.top + (box.Height() - 13) / 2 + 3, 7, 7);
    };
    EXPECT_GT(CountPixels(image, markArea(boxes[0]), IsDark), 10) << "checked";
    EXPECT_EQ(CountPixels(image, markArea(boxes[1]), IsDark), 0) << "not checked";
    EXPECT_GT(CountPixels(image, markArea(boxes[2]), IsDark), 4) << "the radio button's dot";
    // The captions are drawn in the font the template names.
    EXPECT_GT(
        CountPixels(image, QRect(boxes[0].left + 17, boxes[0].top, 40, boxes[0].Height()), IsDark),
        20);
}

TEST_F(QtDialogs, EnterAndEscapeReachTheDialogFromTheQtWidgets) {
    // The confirmation: Enter on its hidden default button.
    CDialog confirmation(142);
    harness.WhenIdle([&] { harness.KeyPress(VK_RETURN); });
    EXPECT_EQ(confirmation.DoModal(), IDOK);

    // The score window: its list view has the focus and leaves Enter to the hidden OK button.
    CDialog score(138);
    HWND focused = 0;
    harness.WhenIdle([&] {
        score.GetDlgItem(1012)->SetFocus();
        harness.PumpUntilIdle();
        focused = ::GetFocus();
        harness.KeyPress(VK_RETURN);
    });
    EXPECT_EQ(score.DoModal(), IDOK);
    EXPECT_NE(focused, 0u);

    // The action word dialog: its edit takes Enter as a new line and leaves Escape to the dialog.
    CDialog words(259);
    std::string text;
    bool stillOpen = false;
    harness.WhenIdle([&] {
        words.GetDlgItem(276)->SetFocus();
        harness.PumpUntilIdle();
        harness.TypeText("ab");
        harness.KeyPress(VK_RETURN);
        harness.TypeText("c");
        text = words.GetDlgItem(276)->GetWindowTextString();
        stillOpen = words.ContinueModal() != FALSE;
        harness.KeyPress(VK_ESCAPE);
    });
    EXPECT_EQ(words.DoModal(), IDCANCEL);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(text, "ab\r\nc");
}

} // namespace
