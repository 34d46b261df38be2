// The action picker and the word dialog as the Qt backend shows them (offscreen, the project's
// fonts and action skin): grabs to look at, the skin's tab frames and the previews where the
// grid puts them, the word dialog's shape from its mask and the action's name written top to
// bottom. This file is UTF-8 (it includes Qt); game texts are made GBK where they are used.
#include "social/DialogActionBoard.h"
#include "social/DialogActionWord.h"

#include "app/ActionSkin.h"
#include "app/BaseTool.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/files/Registry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/WindowDC.h"
#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"
#include "social/ActionManager.h"
#include "social/GameActionListion.h"

#include "ActionInstall.h"
#include "TemporaryFolder.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string GrabPath(const char* name) {
    QDir().mkpath(JUNQI_GRAB_DIR);
    return std::string(JUNQI_GRAB_DIR) + "/" + name;
}

std::string Catalogue() {
    static const char* const names[] = {"飞吻", "鲜花", "握手", "鼓掌", "炸弹", "蛋糕",
                                        "拥抱", "礼炮", "红心", "啤酒", "雪球", "烟花"};
    std::string ini = "[PUBLIC]\npreviewpicsize=40,40\nboardsize=400,300\ntypecount=3\n"
                      "[TYPE0]\nname=表情\nitemcount=12\n";
    for (int k = 0; k < 12; ++k) {
        const std::string n = std::to_string(k);
        ini += "item" + n + "ID=" + std::to_string(100 + k) + "\n";
        ini += "item" + n + "name=" + names[k] + "\n";
        ini += "item" + n + "swf=a.swf\n";
        if (k < 4)
            ini += "item" + n + "preview=p" + n + ".bmp\n";
    }
    ini += "item0tipmaxlen=60\nitem0defaulttip=%s送你一个飞吻\nitem0pricetip=免费动作\n";
    ini += "[TYPE1]\nname=道具\nitemcount=0\n[TYPE2]\nname=礼物\nitemcount=0\n";
    return Utf8ToGbk(ini);
}

QImage Swatch(QColor colour) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A pixel of one of the skin's bitmaps, as the grab shows it (opaque).
QRgb BitmapPixel(HBITMAP bitmap, int x, int y) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* previous = dc.SelectObject(CBitmap::FromHandle(bitmap));
    const COLORREF colour = dc.GetPixel(x, y);
    dc.SelectObject(previous);
    return qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The bounding box of the pixels in `area` that are `like` it (empty when none are).
QRect InkBox(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& like) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (like(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool NameInk(QRgb p) {
    return qBlue(p) > 80 && qRed(p) < 90 && qGreen(p) < 90;
}

class Listener final : public CGameActionListion {
public:
    CRect GetActionShowRect(std::uint32_t) override { return CRect(0, 0, 100, 100); }
    CRect GetSeatShowRect(std::uint32_t) override { return CRect(); }
    void ShowActionBoard(int, int, std::uint32_t) override {}
    void SendAction(const ActionRequest* request) override { sent.push_back(*request); }
    std::vector<ActionRequest> sent;
};

class ActionPickerPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallQtPainting();
        InstallModuleResources();
        InstallWindowDeviceContexts();
        GetActionSkin().LoadSkin();
        ASSERT_NE(GetActionSkin().m_hTopButtons, nullptr);
        InstallActionCatalogue(m_registry, m_install, Catalogue());
        const QColor colours[] = {QColor(220, 40, 40), QColor(40, 170, 60), QColor(40, 90, 220),
                                  QColor(240, 200, 40)};
        for (int k = 0; k < 4; ++k)
            Swatch(colours[k])
                .save(QString::fromStdString(m_install.Path() + "/VorMagicAction/p" +
                                             std::to_string(k) + ".bmp"));

        CSingletonGameParas::releasePlayerManager();
        PlayerRecord me;
        InitPersonRecord(me);
        me.id = 7;
        const std::string nickname = Utf8ToGbk("小明");
        CopyName(me.nickname, nickname.c_str(), nickname.size());
        CSingletonGameParas::getPlayerManager()->AddPerson(me);
        m_directory.setMySelf(CSingletonGameParas::getPlayerManager()->FindById(7));

        ASSERT_TRUE(m_view.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768),
                                    nullptr, 0));
        m_app.m_pMainWnd = &m_view;
        m_manager.LoadConfig();
        m_harness.PumpUntilIdle();
    }
    void TearDown() override {
        m_view.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_harness.PumpUntilIdle();
        EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
        SetRegistryFile("");
        CSingletonGameParas::releasePlayerManager();
    }

    QtWindowHarness m_harness;
    CRecordingMessageBoxes m_boxes;
    CRecordingProgramStarter m_starter;
    CWinApp m_app;
    TemporaryFolder m_registry;
    TemporaryFolder m_install;
    CWnd m_view;
    Listener m_listener;
    CBaseTool m_directory;
    CActionManager m_manager{&m_view, &m_listener, &m_directory, nullptr};
};

TEST_F(ActionPickerPicturesTest, ThePickerPageWithItsTabsPreviewsNamesAndHoverOutline) {
    auto* board = new CDialogActionBoard(&m_view, &m_manager, 0);
    ASSERT_TRUE(board->ShowAt(&m_view, CRect(300, 200, 700, 500)));
    m_harness.PumpUntilIdle();
    const HWND window = board->GetSafeHwnd();
    const CRect hovered = board->CellRect(5);
    m_harness.MouseMove(window, hovered.CenterPoint());
    ASSERT_TRUE(m_harness.SaveGrab(window, GrabPath("action-picker.png")));
    const QImage shown = m_harness.Grab(window);
    ASSERT_EQ(shown.size(), QSize(400, 300));
    // Inside the 1-pixel border: the current tab in the strip's third frame, the others in the
    // first.
    const auto& tab0 = board->Tabs().at(0).rect;
    const auto& tab1 = board->Tabs().at(1).rect;
    EXPECT_EQ(shown.pixel(1 + tab0.left + 1, 1 + tab0.top + 1),
              BitmapPixel(GetActionSkin().m_hTopButtons, 121, 1));
    EXPECT_EQ(shown.pixel(1 + tab1.left + 1, 1 + tab1.top + 1),
              BitmapPixel(GetActionSkin().m_hTopButtons, 1, 1));
    // The previews from their bytes, scaled into their cells.
    const CRect first = board->CellRect(0);
    EXPECT_EQ(shown.pixel(1 + first.left + 20, 1 + first.top + 20), qRgb(220, 40, 40));
    const CRect third = board->CellRect(2);
    EXPECT_EQ(shown.pixel(1 + third.left + 20, 1 + third.top + 20), qRgb(40, 90, 220));
    // The names under the cells, in dark blue.
    const QRect band(1 + first.left - 7, 1 + first.bottom, first.Width() + 14, 14);
    EXPECT_GT(InkBox(shown, band, NameInk).width(), 8) << "the first name";
    // The outline of the hovered cell.
    EXPECT_EQ(shown.pixel(1 + hovered.left - 1, 1 + hovered.top + 10), qRgb(0, 75, 151));
    // The page counter "1/1" left of the page labels.
    auto dark = [](QRgb p) { return qGray(p) < 90; };
    const CRect counter = board->PageCounterRect();
    EXPECT_FALSE(InkBox(shown,
                        QRect(1 + counter.left, 1 + counter.top, counter.Width(), counter.Height()),
                        dark)
                     .isEmpty());
    board->DestroyWindow();
}

TEST_F(ActionPickerPicturesTest, TheWordDialogShapedByItsMaskWithTheNameWrittenTopToBottom) {
    auto* board = new CDialogActionBoard(&m_view, &m_manager, 0);
    ASSERT_TRUE(board->ShowAt(&m_view, CRect(300, 200, 700, 500)));
    m_harness.PumpUntilIdle();
    bool ran = false;
    m_harness.WhenIdle([&] {
        ran = true;
        auto* word = dynamic_cast<CDialogActionWord*>(CWnd::GetActiveWindow());
        ASSERT_NE(word, nullptr);
        const HWND window = word->GetSafeHwnd();
        ASSERT_TRUE(m_harness.SaveGrab(window, GrabPath("action-word.png")));
        const QImage shown = m_harness.Grab(window);
        // The mask's black corner is cut out; inside, the background bitmap.
        EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0);
        EXPECT_EQ(shown.pixel(200, 120) | 0xFF000000u,
                  BitmapPixel(GetActionSkin().m_hWordDialog, 200, 120));
        // The name "飞吻" stands in a column: taller than wide, at the box's top left.
        const RECT name = GetActionSkin().m_rcActionName;
        const QRect column =
            InkBox(shown, QRect(name.left, name.top, name.right, name.bottom), NameInk);
        ASSERT_FALSE(column.isEmpty());
        EXPECT_GT(column.height(), column.width() * 3 / 2)
            << column.width() << "x" << column.height();
        EXPECT_LT(column.top() - name.top, 4);
        // The price tip, and the message in the edit over the background.
        const RECT price = GetActionSkin().m_rcPriceTip;
        EXPECT_FALSE(InkBox(shown, QRect(price.left, price.top, price.right, price.bottom), NameInk)
                         .isEmpty());
        const RECT edit = GetActionSkin().m_rcWord;
        auto dark = [](QRgb p) { return qGray(p) < 90; };
        EXPECT_GT(InkBox(shown,
                         QRect(QPoint(edit.left, edit.top), QPoint(edit.right - 20, edit.bottom)),
                         dark)
                      .width(),
                  40)
            << "the default tip with the nickname";
        // Under the text, the edit shows the dialog's own background at that place.
        EXPECT_EQ(shown.pixel(edit.left + 200, edit.bottom - 8) | 0xFF000000u,
                  BitmapPixel(GetActionSkin().m_hWordDialog, edit.left + 200, edit.bottom - 8));
        m_harness.KeyPress(VK_ESCAPE);
    });
    m_harness.Click(board->GetSafeHwnd(), board->CellRect(0).CenterPoint());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(m_listener.sent.empty());
}

} // namespace
