// The list view control on the Qt backend, offscreen: the table widget shows the columns and rows
// that the game put in, follows its window, and looks like a score table. This file is UTF-8 (it
// includes Qt); GBK bytes are written as escapes.

#include "platform/gdi/Font.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/ui/ListCtrl.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// GBK: 名字, 本局分, 总分, 张三, 李四.
const char* const nameTitle = "\xC3\xFB\xD7\xD6";
const char* const roundTitle = "\xB1\xBE\xBE\xD6\xB7\xD6";
const char* const totalTitle = "\xD7\xDC\xB7\xD6";
const char* const zhangSan = "\xD5\xC5\xC8\xFD";
const char* const liSi = "\xC0\xEE\xCB\xC4";

class QtListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 290, 150),
                                    nullptr, 0));
        ASSERT_TRUE(list.Create(LVS_REPORT | WS_BORDER | WS_VISIBLE | WS_TABSTOP,
                                CRect(12, 40, 278, 118), &dialog, 1012));
        ASSERT_TRUE(font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                    "\xCB\xCE\xCC\xE5"));
        list.SetFont(&font);
        CRect client;
        list.GetClientRect(&client);
        const int width = client.Width() / 3;
        list.InsertColumn(0, nameTitle, LVCFMT_LEFT, width);
        list.InsertColumn(1, roundTitle, LVCFMT_LEFT, width);
        list.InsertColumn(2, totalTitle, LVCFMT_LEFT, width);
        const struct {
            const char* name;
            const char* round;
            const char* total;
        } rows[] = {{zhangSan, "-12", "340"}, {liSi, "12", "\xD6"}};
        for (const auto& row : rows) {
            const int item = list.InsertItem(list.GetItemCount(), row.name);
            list.SetItemText(item, 1, row.round);
            list.SetItemText(item, 2, row.total);
        }
        harness.PumpUntilIdle();
    }
    QTableWidget* Widget() const {
        return qobject_cast<QTableWidget*>(QtWindowBackend::HostedWidgetOf(list.GetSafeHwnd()));
    }

    QtWindowHarness harness;
    CWnd dialog;
    CListCtrl list;
    CFont font;
};

TEST_F(QtListCtrlTest, TheWidgetShowsTheTitlesAndTextsConvertedFromGbk) {
    QTableWidget* table = Widget();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount(), 3);
    ASSERT_EQ(table->rowCount(), 2);
    const QString titles[] = {QStringLiteral("名字"), QStringLiteral("本局分"),
                              QStringLiteral("总分")};
    for (int column = 0; column < 3; ++column) {
        EXPECT_EQ(table->horizontalHeaderItem(column)->text(), titles[column]);
        EXPECT_EQ(table->columnWidth(column), 88) << "a third of the 264-pixel client width";
    }
    const QString cells[2][3] = {
        {QStringLiteral("张三"), QStringLiteral("-12"), QStringLiteral("340")},
        // A lead byte with nothing after it shows as the replacement character.
        {QStringLiteral("李四"), QStringLiteral("12"), QString(QChar(0xFFFD))},
    };
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(table->item(row, column)->text(), cells[row][column]) << row << "," << column;
        }
    }
    // A row inserted in front moves the others down, in the widget as in the table.
    EXPECT_EQ(list.InsertItem(0, "x"), 0);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("x"));
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("张三"));
    EXPECT_EQ(table->item(0, 2)->text(), QString());
}

TEST_F(QtListCtrlTest, TheWidgetFollowsItsWindowsPlaceAndVisibilityBorderIncluded) {
    QWidget* widget = Widget();
    ASSERT_NE(widget, nullptr);
    // The widget covers the window, its 1-pixel border included.
    EXPECT_EQ(widget->geometry(), QRect(12, 40, 266, 78));
    EXPECT_TRUE(widget->isVisible());
    list.MoveWindow(20, 30, 200, 60);
    harness.PumpUntilIdle();
    EXPECT_EQ(widget->geometry(), QRect(20, 30, 200, 60));
    list.ShowWindow(SW_HIDE);
    harness.PumpUntilIdle();
    EXPECT_FALSE(widget->isVisible());
    list.ShowWindow(SW_SHOW);
    dialog.ShowWindow(SW_HIDE);
    harness.PumpUntilIdle();
    EXPECT_FALSE(widget->isVisible()) << "hidden with its parent";
    dialog.ShowWindow(SW_SHOW);
    harness.PumpUntilIdle();
    EXPECT_TRUE(widget->isVisible());
    list.DestroyWindow();
    harness.PumpUntilIdle();
    EXPECT_EQ(QtWindowBackend::HostedWidgetOf(list.GetSafeHwnd()), nullptr);
}

TEST_F(QtListCtrlTest, ScreenshotOfAScoreTableWithChineseNames) {
    const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const std::string path = (folder + QStringLiteral("/list-view.png")).toStdString();
    ASSERT_TRUE(harness.SaveGrab(dialog.GetSafeHwnd(), path));
    const QImage image(QString::fromStdString(path));
    ASSERT_EQ(image.size(), QSize(290, 150));
    auto darkPixels = [&](const QRect& area) {
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                dark += qGray(image.pixel(x, y)) < 128;
            }
        }
        return dark;
    };
    // The border: the list's outermost pixels are a dark line on each side.
    EXPECT_EQ(darkPixels(QRect(12, 60, 1, 40)), 40) << "left border";
    EXPECT_EQ(darkPixels(QRect(277, 60, 1, 40)), 40) << "right border";
    EXPECT_EQ(darkPixels(QRect(30, 40, 200, 1)), 200) << "top border";
    EXPECT_EQ(darkPixels(QRect(30, 117, 200, 1)), 200) << "bottom border";
    // The body below the rows is empty white; the rows hold ink under each column.
    const QHeaderView* header = Widget()->horizontalHeader();
    const int firstRowTop = 41 + header->height();
    for (int column = 0; column < 3; ++column) {
        EXPECT_GT(darkPixels(QRect(14 + 88 * column, firstRowTop, 60, 14)), 10) << column;
    }
    EXPECT_EQ(darkPixels(QRect(14, 100, 260, 14)), 0) << "nothing below the rows";
}

} // namespace
