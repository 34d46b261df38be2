// The magic-action picker and the word dialog on the headless backend, with the project's action
// skin beside the executable and a catalogue in a temporary install folder: the grid, the pages
// and the target filter as a user sees them, picks that send or open the word dialog, the
// picker's closing (once, freed after its handler), the word dialog's receiver menu, message
// rules, preview, shape and drag.
#include "social/DialogActionBoard.h"
#include "social/DialogActionWord.h"

#include "app/ActionSkin.h"
#include "app/BaseTool.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/files/Registry.h"
#include "platform/gdi/BmpFile.h"
#include "platform/gdi/PaintBackend.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "platform/testing/ScriptedMenus.h"
#include "platform/window/Application.h"
#include "res/ModuleResources.h"
#include "social/ActionBoardGrid.h"
#include "social/ActionManager.h"
#include "social/GameActionListion.h"

#include "ActionInstall.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

CPoint Plus(CPoint a, CPoint b) {
    return CPoint(a.x + b.x, a.y + b.y);
}

// Type 0: twelve items, every third aimed at another player (show type 1), the first with a
// message of at most 51 bytes; type 1: none; type 2: one item with a message.
std::string Catalogue() {
    // The 230 x 170 board gives a 4 x 2 grid, so the twelve items of the first type need two
    // pages. Texts are written as they stand, and the message limits in the catalogue count bytes.
    std::string ini = "[PUBLIC]\npreviewpicsize=40,40\nboardsize=230,170\ntypecount=3\n"
                      "[TYPE0]\nname=表情\nitemcount=12\n";
    for (int k = 0; k < 12; ++k) {
        const std::string n = std::to_string(k);
        ini += "item" + n + "ID=" + std::to_string(100 + k) + "\n";
        ini += "item" + n + "name=动作" + n + "\n";
        ini += "item" + n + "swf=a" + n + ".swf\n";
        ini += "item" + n + "showtype=" + (k % 3 == 0 ? "1" : "0") + "\n";
        // Only the first three items name a picture, so the fourth cell shows what an item without
        // one looks like.
        if (k < 3)
            ini += "item" + n + "preview=red.bmp\n";
    }
    ini += "item0tipmaxlen=51\nitem0defaulttip=%s送你一个吻，%s\nitem0pricetip=免费\n";
    ini += "[TYPE1]\nname=道具\nitemcount=0\n";
    // The limit of 300 is larger than the 200-byte text field of a request, which lets a test
    // reach the field's own bound before the catalogue's.
    ini += "[TYPE2]\nname=礼物\nitemcount=1\nitem0ID=300\nitem0name=鲜花\nitem0swf=b.swf\n"
           "item0tipmaxlen=300\nitem0defaulttip=送你\nitem0showtype=1\n";
    return ini;
}

// A 24-bit bottom-up BMP of one colour.
std::string SolidBmp(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // BMP rows are padded to a multiple of four bytes: a width of 3 takes 9 bytes and is stored in
    // 12, while the width of 8 used here needs exactly 24.
    const int stride = (width * 3 + 3) & ~3;
    // The two headers take 14 + 40 = 54 bytes, so an 8 x 8 picture is 54 + 24 * 8 = 246 bytes
    // long.
    const int size = 54 + stride * height;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Header numbers are stored lowest byte first, whatever the byte order of the machine running
    // the test.
    auto put32 = [&](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[static_cast<std::size_t>(at + i)] = static_cast<char>(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(size));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixels are stored blue, green, red. The rows run from the bottom up, which makes no
            // difference with a single colour.
            const auto at = static_cast<std::size_t>(54 + y * stride + x * 3);
            bytes[at] = static_cast<char>(b);
            bytes[at + 1] = static_cast<char>(g);
            bytes[at + 2] = static_cast<char>(r);
        }
    return bytes;
}

// Pictures in the headless tests: BMP files only, through the drawing layer's own reader.
class BmpDecoder final : public ImageDecoder {
public:
    bool Decode(const std::uint8_t* data, std::size_t size, DecodedImage& image) override {
        // Data that is not a readable BMP gives no surface and is reported as a failed decode,
        // with the image left without frames.
        std::optional<PixelSurface> surface = DecodeBmp(data, size);
        if (!surface)
            return false;
        // The source has no alpha of its own, so every pixel is made opaque while it is copied
        // into a surface that has; otherwise the picture could be blended away.
        PixelSurface frame(surface->Width(), surface->Height(), PixelFormat::Alpha);
        for (int y = 0; y < frame.Height(); ++y)
            for (int x = 0; x < frame.Width(); ++x)
                frame.At(x, y) = 0xFF000000u | surface->At(x, y);
        image.frames.push_back(std::move(frame));
        return true;
    }
};

class Listener final : public CGameActionListion {
public:
    CRect GetActionShowRect(std::uint32_t) override { return CRect(0, 0, 100, 100); }
    CRect GetSeatShowRect(std::uint32_t) override { return CRect(); }
    void ShowActionBoard(int, int, std::uint32_t) override {}
    // The copy outlives the dialog that built the request, so tests can inspect it after the
    // picker and the word dialog are gone.
    void SendAction(const ActionRequest* request) override { sent.push_back(*request); }
    std::vector<ActionRequest> sent;
};

// A picker that says when its window goes and, as a box shown while closing would, asks to
// close again from inside its own destruction.
class ReenteringBoard final : public CDialogActionBoard {
public:
    using CDialogActionBoard::CDialogActionBoard;
    // The counter is static because the board has been freed by the time a test reads it. A test
    // resets it before use.
    static inline int destroyed = 0;
    // Gives the test a way to call the protected cancel handler directly.
    void CloseNow() { OnCancel(); }

protected:
    void OnDestroy() override {
        ++destroyed;
        // The second request to close arrives while the window is already being destroyed, before
        // the base class has done its own cleanup.
        OnCancel();
        CDialogActionBoard::OnDestroy();
    }
};

// The sender of every pick in these tests, since the fixture registers this person as the user
// himself.
constexpr std::uint32_t kMe = 7;
constexpr std::uint32_t kOther = 8;
constexpr std::uint32_t kThird = 9;
// The picker's place on the screen: a 4 x 2 grid (the border takes a pixel each side).
const CRect kPickerRect(100, 100, 330, 270);

class ActionPickerTest : public ::testing::Test {
protected:
    // The catalogue and its files are written before LoadConfig, and the view exists before any
    // picker is opened on it. The two people other than the user are the ones a pick can be aimed
    // at.
    void SetUp() override {
        InstallModuleResources();
        InstallWindowDeviceContexts();
        SetImageDecoder(&m_decoder);
        GetActionSkin().LoadSkin();
        ASSERT_NE(GetActionSkin().m_hTopButtons, nullptr) << "actionskin/ beside the executable";
        InstallActionCatalogue(m_registry, m_install, Catalogue());
        m_install.Write("VorMagicAction/red.bmp", SolidBmp(8, 8, 255, 0, 0));
        m_install.Write("VorMagicAction/a0.swf", "swf");
        m_install.Write("VorMagicAction/b.swf", "swf");
        m_install.Write("VorFlashShow.exe", "");

        // The player manager is a singleton, so players left by an earlier test are dropped before
        // new ones are added.
        CSingletonGameParas::releasePlayerManager();
        // The people are added out of id order on purpose: the receiver menu must sort them
        // itself.
        AddPerson(kOther, "乙");
        AddPerson(kMe, "甲");
        AddPerson(kThird, "丙");

        ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600},
                                    nullptr, 0));
        m_app.m_pMainWnd = &m_view;
        // The lambda hands out 4660, 4661 and so on, which makes serials predictable. It captures
        // the fixture, so it has to be removed before the fixture is destroyed.
        SetActionSerialSource([this] { return m_serial++; });
        m_manager.LoadConfig();
        m_harness.PumpUntilIdle();
    }
    void TearDown() override {
        // Pumping after the view is destroyed lets pending window messages finish, so that the
        // live count below covers pickers that were still closing.
        m_view.DestroyWindow();
        m_app.m_pMainWnd = nullptr;
        m_harness.PumpUntilIdle();
        EXPECT_EQ(CDialogActionBoard::LiveCount(), 0) << "a picker outlived its window";
        // The serial source and the image decoder both refer to members of this fixture, and both
        // are global. Leaving either set would hand the next test a dangling reference.
        SetActionSerialSource({});
        SetImageDecoder(nullptr);
        SetRegistryFile("");
        CSingletonGameParas::releasePlayerManager();
    }

    void AddPerson(std::uint32_t id, const char* nickname) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        CopyName(record.nickname, nickname, std::strlen(nickname));
        CSingletonGameParas::getPlayerManager()->AddPerson(record);
        // The directory is given the manager's own record, not the local one, which ends with this
        // function. The record must therefore stay registered for as long as the directory is
        // used.
        PlayerRecord* registered = CSingletonGameParas::getPlayerManager()->FindById(id);
        // The user is set as himself and not added as a person, yet the receiver menu still has to
        // list him.
        if (id == kMe)
            m_directory.setMySelf(registered);
        else
            m_directory.AddPerson(registered);
    }

    CDialogActionBoard* Open(std::uint32_t target, const CRect& rect = kPickerRect) {
        // Nobody deletes the board: it frees itself together with its window. The returned pointer
        // is valid only until the picker closes, so tests that close it by a pick keep the window
        // handle instead.
        auto* board = new CDialogActionBoard(&m_view, &m_manager, target);
        EXPECT_TRUE(board->ShowAt(&m_view, rect));
        // Pumping lets the first paint happen, and it is painting that stores the cell rectangles
        // in the items.
        m_harness.PumpUntilIdle();
        return board;
    }
    std::vector<int> ShownIds(const CDialogActionBoard& board) {
        std::vector<int> ids;
        // The board reports positions in the manager's shared list, not ids, so they are
        // translated here to compare with the catalogue.
        for (std::size_t index : board.ShownItems())
            ids.push_back(m_manager.Items()[index].id);
        return ids;
    }
    static CPoint Centre(const CRect& rect) { return rect.CenterPoint(); }
    void ClickAt(const CDialogActionBoard& board, CPoint point) {
        m_harness.Click(board.GetSafeHwnd(), point);
    }

    // The manager comes after the objects it points to and is therefore destroyed before them. The
    // harness comes first because windows need it until the end.
    HeadlessWindowHarness m_harness;
    BmpDecoder m_decoder;
    CRecordingMessageBoxes m_boxes;
    CRecordingProgramStarter m_starter;
    CWinApp m_app;
    TemporaryFolder m_registry;
    TemporaryFolder m_install;
    CWnd m_view;
    Listener m_listener;
    CBaseTool m_directory;
    CActionManager m_manager{&m_view, &m_listener, &m_directory, nullptr};
    std::int16_t m_serial = 4660;
};

TEST_F(ActionPickerTest, OpensAtItsRectangleWithATabPerTypeOnTheFirstPage) {
    // This case goes through the manager, as the hall does, while the other cases create the board
    // directly. The pointer is then recovered from the active window.
    m_manager.ShowActionBoard(kPickerRect.left, kPickerRect.top, kPickerRect.right,
                              kPickerRect.bottom, 0);
    m_harness.PumpUntilIdle();
    ASSERT_EQ(CDialogActionBoard::LiveCount(), 1);
    auto* board = dynamic_cast<CDialogActionBoard*>(CWnd::GetActiveWindow());
    ASSERT_NE(board, nullptr);
    CRect placed;
    board->GetWindowRect(&placed);
    EXPECT_EQ(placed, kPickerRect);
    EXPECT_EQ(board->GetCapture(), nullptr) << "the picker takes no capture";
    // The project's skin: tabs of 60 x 22, 62 apart, from (4, 4); a band of 24 at the bottom.
    ASSERT_EQ(board->Tabs().size(), 3u);
    EXPECT_EQ(board->Tabs().at(0).rect, CRect(4, 4, 64, 26));
    EXPECT_EQ(board->Tabs().at(2).rect, CRect(128, 4, 188, 26));
    EXPECT_EQ(board->Tabs().at(1).caption, "道具");
    EXPECT_EQ(board->TopBandHeight(), 26);
    // The 228 x 168 client leaves (228 - 2) / 55 = 4 columns. Taking off the bands of 26 and 24
    // and the margin of 4 leaves 114 pixels, enough for two rows of 54.
    const auto& grid = *board->Grid();
    EXPECT_EQ(std::make_pair(int(grid.columns), int(grid.rows)), std::make_pair(4, 2));
    EXPECT_EQ(std::make_pair(grid.leftMargin, grid.topMargin), std::make_pair(4, 4));
    EXPECT_EQ(board->CurrentType(), 0);
    EXPECT_EQ(board->CurrentPage(), 1);
    // Client 228 x 168: the page labels on the bottom band's last 20 pixels.
    EXPECT_EQ(board->PageCounterRect(), CRect(28, 148, 68, 168));
    EXPECT_EQ(board->PreviousPageRect(), CRect(108, 148, 148, 168));
    EXPECT_EQ(board->NextPageRect(), CRect(168, 148, 208, 168));
    EXPECT_EQ(board->GetPageCount(0), 2);
    EXPECT_EQ(board->GetPageCount(1), 0);
    EXPECT_EQ(board->GetPageCount(2), 1);
    // The cells as painted were stored with the items, below the tab band.
    EXPECT_EQ(board->CellRect(0), CRect(11, 30, 51, 70));
    // Cell 0 starts at 4 + 7 = 11 across and 26 + 4 = 30 down. The item at index 5 sits in the
    // second row, so a match there also proves the wrap to a new row.
    EXPECT_EQ(CRect(m_manager.Items()[0].cell), board->CellRect(0));
    EXPECT_EQ(CRect(m_manager.Items()[5].cell), board->CellRect(5));
    board->DestroyWindow();
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
}

TEST_F(ActionPickerTest, WithoutACatalogueTheBoxShowsAndNothingOpens) {
    // This manager never calls LoadConfig, so the request to show the board has to be refused with
    // a box before any window is made.
    CActionManager unloaded(&m_view, &m_listener, &m_directory, nullptr);
    unloaded.ShowActionBoard(0, 0, 200, 200, 0);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"没有初始化动作列表！"});
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
}

TEST_F(ActionPickerTest, TheTargetChoosesWhichItemsShowAndEveryItemCountsForThePages) {
    const struct {
        std::uint32_t target;
        std::vector<int> page1, page2;
    } cases[] = {
        {0, {100, 101, 102, 103, 104, 105, 106, 107}, {108, 109, 110, 111}},
        {kMe, {101, 102, 104, 105, 107, 108, 110, 111}, {}},
        {kOther, {100, 103, 106, 109}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CDialogActionBoard* board = Open(c.target);
        // All twelve items are counted, so a filtered view still has two pages even when the
        // second has nothing to show. The filter runs before the page is cut: for the user
        // himself, the eight items not aimed at others fill page 1 completely.
        EXPECT_EQ(board->GetPageCount(0), 2) << "filtered items count too";
        EXPECT_EQ(ShownIds(*board), c.page1);
        // The label still leads to page 2 when that page is empty, because the limit is the
        // unfiltered count.
        ClickAt(*board, Centre(board->NextPageRect()));
        EXPECT_EQ(board->CurrentPage(), 2);
        EXPECT_EQ(ShownIds(*board), c.page2);
        board->DestroyWindow();
    }
}

TEST_F(ActionPickerTest, PagesAndTabsMoveAsTheirLabelsSay) {
    CDialogActionBoard* board = Open(0);
    const CPoint next = Centre(board->NextPageRect());
    const CPoint previous = Centre(board->PreviousPageRect());
    // The steps run in order on one board, so each expected state follows from the one before. On
    // an empty type the next label limits 1 + 1 to a count of 0 and gives page 0; the previous
    // label then brings it back to 1 because that is its lower bound.
    const struct {
        CPoint at;
        int type, page;
    } steps[] = {
        {previous, 0, 1},                         // not below 1
        {next, 0, 2},                             // items 9 to 12
        {next, 0, 2},                             // not beyond the count
        {Centre(board->Tabs().at(0).rect), 0, 2}, // the current tab keeps the page
        {Centre(board->Tabs().at(2).rect), 2, 1}, // another tab starts on page 1
        {Centre(board->Tabs().at(1).rect), 1, 1}, // an empty type: "1/0"
        {next, 1, 0},                             // ... and "0/0" after "下一页"
        {previous, 1, 1},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        ClickAt(*board, steps[i].at);
        EXPECT_EQ(board->CurrentType(), steps[i].type);
        EXPECT_EQ(board->CurrentPage(), steps[i].page);
    }
    board->DestroyWindow();
}

TEST_F(ActionPickerTest, APickWithoutAMessageSendsAtOnceAndThePickerGoesAfterItsHandler) {
    CDialogActionBoard* board = Open(kOther);
    // Page 1 for another player: items 100, 103, 106, 109; the second has no message.
    const HWND window = board->GetSafeHwnd();
    // The second cell holds item 103, which has no message limit or tip, so the pick skips the
    // word dialog. The board pointer must not be used after this click.
    ClickAt(*board, Centre(board->CellRect(1)));
    ASSERT_EQ(m_listener.sent.size(), 1u);
    const ActionRequest& sent = m_listener.sent[0];
    EXPECT_EQ(sent.serial, 4660);
    EXPECT_EQ(sent.category, 0);
    EXPECT_EQ(sent.actionId, 103);
    EXPECT_EQ(sent.senderId, std::int32_t(kMe));
    EXPECT_EQ(sent.receiverId, std::int32_t(kOther));
    EXPECT_EQ(sent.textLength, 0);
    // The whole field is compared, not just the string, so bytes left over behind the terminator
    // would be noticed.
    EXPECT_EQ(std::string(sent.text, sizeof sent.text), std::string(sizeof sent.text, '\0'));
    // The picker must survive until its mouse handler returns and be gone once the click has been
    // processed.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
}

TEST_F(ActionPickerTest, APickOnACellEdgeOrBetweenCellsPicksNothing) {
    CDialogActionBoard* board = Open(0);
    const CRect cell = board->CellRect(0);
    // Cell 0 covers (11, 30) to (51, 70), and a pick needs a point strictly inside. The corner
    // itself, x = 51 and y = 70 are all outside, and x = 54 falls into the gap before the next
    // cell.
    for (CPoint at : {cell.TopLeft(), CPoint(cell.right, cell.top + 5),
                      CPoint(cell.left + 5, cell.bottom), CPoint(cell.right + 3, cell.top + 5)}) {
        ClickAt(*board, at);
    }
    EXPECT_TRUE(m_listener.sent.empty());
    EXPECT_TRUE(IsWindow(board->GetSafeHwnd()));
    board->DestroyWindow();
}

TEST_F(ActionPickerTest, ThePickerClosesWhenThePointerLeavesOrTheFocusGoes) {
    CDialogActionBoard* left = Open(0);
    // The pointer has to enter the picker first; without that there is no leaving to notice when
    // it moves onto the view.
    m_harness.MouseMove(left->GetSafeHwnd(), POINT{50, 50});
    m_harness.MouseMove(m_view.GetSafeHwnd(), POINT{600, 500});
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);

    CDialogActionBoard* unfocused = Open(0);
    EXPECT_EQ(CWnd::GetFocus(), unfocused);
    // Moving the focus to the view is enough to close the picker, with no mouse movement involved.
    m_view.SetFocus();
    m_harness.PumpUntilIdle();
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
}

TEST_F(ActionPickerTest, ClosingAskedAgainWhileClosingClosesOnce) {
    ReenteringBoard::destroyed = 0;
    auto* board = new ReenteringBoard(&m_view, &m_manager, 0);
    ASSERT_TRUE(board->ShowAt(&m_view, kPickerRect));
    m_harness.PumpUntilIdle();
    // Cancelling destroys the window, whose destroy handler cancels again. Without a guard that
    // second call would destroy the window twice or free the board under its own handler.
    board->CloseNow();
    EXPECT_EQ(ReenteringBoard::destroyed, 1);
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
}

TEST_F(ActionPickerTest, AMissingUserIsReportedOnceWhenThePickerIsMadeNotAtEveryPaint) {
    // A directory in which nobody was set as the user, so the picker cannot tell who is sending.
    CBaseTool nobody;
    CActionManager manager(&m_view, &m_listener, &nobody, nullptr);
    manager.LoadConfig();
    auto* board = new CDialogActionBoard(&m_view, &manager, kOther);
    ASSERT_TRUE(board->ShowAt(&m_view, kPickerRect));
    m_harness.PumpUntilIdle();
    // Repaints and hover changes run the drawing code again and again; a box from there would pop
    // up each time and could itself cause another paint.
    for (int i = 0; i < 3; ++i) {
        board->RedrawWindow();
        m_harness.MouseMove(board->GetSafeHwnd(), Centre(board->CellRect(i)));
    }
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"动作管理器没有调用setMySelf!"});
    // The board points to the local manager and directory, so it has to go before they leave
    // scope.
    board->DestroyWindow();
}

TEST_F(ActionPickerTest, ASmallPickerStillHasACellAndPagesOfOne) {
    // Smaller than 100 x 100 from the start: the size handler leaves it, the grid is 1 x 1.
    m_install.Write("config/actionconfig.ini", Catalogue());
    // The window is 60 x 60, too small for the bands and a full cell, so the counts are held at
    // one or more. That also keeps the division by cells per page from dividing by zero.
    CDialogActionBoard* board = Open(0, CRect(10, 10, 70, 70));
    const auto& grid = *board->Grid();
    EXPECT_GE(grid.columns, 1);
    EXPECT_GE(grid.rows, 1);
    // The page count is rounded up: with one cell per page, (12 + 1 - 1) / 1 gives twelve pages.
    EXPECT_EQ(board->GetPageCount(0), (12 + grid.PerPage() - 1) / grid.PerPage());
    board->RedrawWindow();
    m_harness.MouseMove(board->GetSafeHwnd(), POINT{20, 40});
    EXPECT_TRUE(IsWindow(board->GetSafeHwnd()));
    board->DestroyWindow();
}

TEST_F(ActionPickerTest, CatalogueSizesBeyondTheScreenAreCutToIt) {
    // Huge, negative and zero preview sizes all have to leave at least one cell per page, or the
    // paging would divide by zero.
    const struct {
        const char* preview;
    } cases[] = {{"9999,9999"}, {"-9999,40"}, {"0,0"}, {"40,99999999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preview);
        m_install.Write("config/actionconfig.ini",
                        "[PUBLIC]\nboardsize=9999,9999\npreviewpicsize=" + std::string(c.preview) +
                            "\ntypecount=1\n[TYPE0]\nname=x\nitemcount=3\nitem0ID=1\n"
                            "item1ID=2\nitem2ID=3\n");
        CActionManager manager(&m_view, &m_listener, &m_directory, nullptr);
        manager.LoadConfig();
        int width = 0;
        int height = 0;
        manager.GetBoardSize(width, height);
        auto* board = new CDialogActionBoard(&m_view, &manager, 0);
        // The size from the catalogue goes straight into the rectangle, as it would for a caller.
        // Whatever it holds, the placed window has to fit a 1024 x 768 screen.
        ASSERT_TRUE(board->ShowAt(&m_view, CRect(0, 0, width, height)));
        m_harness.PumpUntilIdle();
        CRect placed;
        board->GetWindowRect(&placed);
        EXPECT_LE(placed.Width(), 1024);
        EXPECT_LE(placed.Height(), 768);
        EXPECT_GE(board->Grid()->PerPage(), 1);
        // The handle is taken before the click because the board may free itself during it;
        // afterwards only the handle can be asked whether the window still exists.
        const HWND window = board->GetSafeHwnd();
        m_harness.MouseMove(window, POINT{30, 60});
        // A click may pick an item, and the picker is gone then.
        m_harness.Click(window, POINT{30, 60});
        // The board is looked up again from the handle, since the earlier pointer may no longer be
        // valid.
        if (IsWindow(window))
            CWnd::FromHandle(window)->DestroyWindow();
        EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
    }
}

TEST_F(ActionPickerTest, TheHoverOutlineIsDrawnLastAndGoesWhenThePointerLeavesTheCell) {
    CDialogActionBoard* board = Open(0);
    const HWND window = board->GetSafeHwnd();
    const CRect cell = board->CellRect(2);
    // Cell 2 begins at x = 11 + 2 * 55 = 121, so the outline's left edge is expected at x = 120,
    // in the gap and not over the picture.
    m_harness.MouseMove(window, Centre(cell));
    EXPECT_EQ(board->HoverCell(), cell);
    // The outline's left edge at x = left - 1, from y = top + 1.
    EXPECT_EQ(m_harness.PixelAt(window, cell.left - 1, cell.top + 5), 0xFF004B97u);
    board->RedrawWindow();
    m_harness.PumpUntilIdle();
    EXPECT_EQ(m_harness.PixelAt(window, cell.left - 1, cell.top + 5), 0xFF004B97u)
        << "a repaint keeps it";
    // This point lies in the tab band above the cell: out of every cell but still inside the
    // picker, so the outline goes while the picker stays open.
    m_harness.MouseMove(window, POINT{cell.left + 2, board->TopBandHeight() - 5});
    EXPECT_TRUE(board->HoverCell().IsRectEmpty());
    EXPECT_NE(m_harness.PixelAt(window, cell.left - 1, cell.top + 5), 0xFF004B97u);
    // The hover must work without capturing the mouse, since a capture would keep other windows
    // from getting the pointer.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    board->DestroyWindow();
}

TEST_F(ActionPickerTest, TheGridIsPaintedWithItsBandsPicturesAndFrame) {
    CDialogActionBoard* board = Open(0);
    const HWND window = board->GetSafeHwnd();
    const CRect first = board->CellRect(0);
    const CRect second = board->CellRect(1);
    // The label band reaches half a gap beyond the cell on each side. With a gap of 15 the first
    // sample is at x = 11 - 7 + 1 = 5, just inside the band's left edge.
    const int gap = board->Grid()->horizontalGap;
    // A preview from its bytes (red), the default picture of an item without them is no red.
    EXPECT_EQ(m_harness.PixelAt(window, first.left + 5, first.top + 5), 0xFFFF0000u);
    const CRect fourth = board->CellRect(3);
    // The fourth item has no preview of its own, so red here would mean that the picture of a
    // neighbour had leaked into it.
    EXPECT_NE(m_harness.PixelAt(window, fourth.left + 5, fourth.top + 5), 0xFFFF0000u);
    // Only the second item's label band is coloured.
    EXPECT_EQ(m_harness.PixelAt(window, first.left - gap / 2 + 1, first.bottom + 12), 0xFFC8C864u);
    EXPECT_EQ(m_harness.PixelAt(window, second.left - gap / 2 + 1, second.bottom + 12),
              0xFFE1E17Du);
    // The frame's top left corner and the band colour beside the grid.
    const auto& grid = *board->Grid();
    // The frame starts at the grid's margins, shifted down by the tab band, because the grid's own
    // coordinates do not include the tabs.
    EXPECT_EQ(m_harness.PixelAt(window, grid.leftMargin, board->TopBandHeight() + grid.topMargin),
              0xFF640F97u);
    EXPECT_EQ(m_harness.PixelAt(window, grid.gridWidth + 3, 60), 0xFFFDFAFDu);
    board->DestroyWindow();
}

// ---- the word dialog, opened by a pick

class ActionWordTest : public ActionPickerTest {
protected:
    // Picks item 100 for the target and runs `inside` in the word dialog's modal loop.
    void InWordDialog(std::uint32_t target, const std::function<void(CDialogActionWord&)>& inside) {
        // The target must not be the user himself: item 100 is aimed at another player, so for him
        // the first cell would hold item 101, which has no message and opens no dialog.
        CDialogActionBoard* board = Open(target);
        const HWND picker = board->GetSafeHwnd();
        // The checks run inside a callback; without this flag a dialog that never opened would let
        // the test pass with nothing checked.
        bool ran = false;
        // The callback has to be queued before the click, because the click does not return until
        // the dialog's modal loop has ended.
        m_harness.WhenIdle([&] {
            ran = true;
            EXPECT_FALSE(IsWindow(picker)) << "the picker went before the word dialog";
            auto* word = dynamic_cast<CDialogActionWord*>(CWnd::GetActiveWindow());
            ASSERT_NE(word, nullptr);
            inside(*word);
            // If the test's own steps have not ended the dialog, Escape does; otherwise the modal
            // loop would keep the click from returning.
            if (word->ContinueModal())
                m_harness.KeyPress(VK_ESCAPE);
        });
        ClickAt(*board, Centre(board->CellRect(0)));
        EXPECT_TRUE(ran);
        EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
    }
    static std::string Label(CDialogActionWord& word, int id) {
        return word.GetDlgItem(id)->GetWindowTextString();
    }
    void ClickButton(CDialogActionWord& word, const RECT& rect) {
        // The skin's rectangles are in the dialog's client coordinates, which is what the harness
        // expects for a click.
        m_harness.Click(word.GetSafeHwnd(), CRect(rect).CenterPoint());
    }
};

TEST_F(ActionWordTest, OpensWithTheTipTheLimitAndTheReceiver) {
    InWordDialog(kOther, [&](CDialogActionWord& word) {
        // Both places in the tip are filled with the sender's nickname; the receiver appears only
        // in his own label.
        EXPECT_EQ(word.WordEdit().GetWindowTextString(), "甲送你一个吻，甲");
        // The label counts two-byte characters while the catalogue counts bytes, so a limit of 51
        // is shown as 51 / 2 = 25.
        EXPECT_EQ(Label(word, CDialogActionWord::limitLabelId), "25");
        EXPECT_EQ(Label(word, CDialogActionWord::receiverLabelId), "乙");
        EXPECT_EQ(word.ReceiverId(), kOther);
        CRect edit;
        word.WordEdit().GetWindowRect(&edit);
        // The edit's rectangle is read in screen coordinates and has to be converted before it can
        // be compared with the skin's.
        word.ScreenToClient(&edit);
        EXPECT_EQ(edit, CRect(GetActionSkin().m_rcWord));
        EXPECT_EQ(CWnd::GetFocus(), &word.WordEdit());
        // Enter must reach the edit and not act as a default button, or writing a second line
        // would send the message.
        m_harness.KeyPress(VK_RETURN);
        EXPECT_TRUE(word.ContinueModal()) << "Enter is a new line in the edit";
    });
    EXPECT_TRUE(m_listener.sent.empty()) << "Escape sends nothing";
}

TEST_F(ActionWordTest, AReceiverOutsideTheDirectoryBecomesEveryone) {
    // The receiver is settled in the constructor, so this case needs no window and no modal loop.
    // The id 12345 was never added, and it falls back to 0, which stands for everyone.
    CDialogActionWord word(&m_manager.Items()[0], &m_manager, 12345);
    EXPECT_EQ(word.ReceiverId(), 0u);
    EXPECT_EQ(word.ReceiverName(), "大家");
}

TEST_F(ActionWordTest, SendingCutsTheMessageToTheLimitAndEndsTheDialog) {
    const std::string sixty(60, 'x');
    InWordDialog(0, [&](CDialogActionWord& word) {
        word.WordEdit().SetWindowText(sixty.c_str());
        ClickButton(word, GetActionSkin().m_rcSendButton);
        EXPECT_FALSE(word.ContinueModal());
    });
    ASSERT_EQ(m_listener.sent.size(), 1u);
    const ActionRequest& sent = m_listener.sent[0];
    EXPECT_EQ(sent.actionId, 100);
    EXPECT_EQ(sent.receiverId, 0);
    // The text is sixty single-byte characters set directly into the edit, so the cut at 51 bytes
    // has to happen when sending and cannot rely on typing being limited.
    EXPECT_EQ(sent.textLength, 51);
    EXPECT_EQ(std::string(sent.text), std::string(51, 'x'));
}

TEST_F(ActionWordTest, MessagesWithTheBarAreRefusedButATrailByteOfItsValueIsNot) {
    // In GBK the second byte of a character may be 0x7C, the same value as the bar. The check
    // therefore has to step through whole characters; a plain byte search would refuse the third
    // case.
    const struct {
        const char* text;
        bool refused;
    } cases[] = {
        {"a|b", true},
        {"\xA3\xFC", false}, // a two-byte character, not "|"
        {"\x81\x7C", false}, // trail byte 0x7C
        {"甲|", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_listener.sent.clear();
        // The box recorder keeps everything since the test began, so each round compares against
        // the count it started with.
        const std::size_t boxes = m_boxes.Texts().size();
        InWordDialog(0, [&](CDialogActionWord& word) {
            word.WordEdit().SetWindowText(c.text);
            word.OnSend();
            // A refused message leaves the dialog open with the text still there to correct, while
            // an accepted one ends it.
            EXPECT_EQ(word.ContinueModal() != FALSE, c.refused);
        });
        EXPECT_EQ(m_listener.sent.size(), c.refused ? 0u : 1u);
        EXPECT_EQ(m_boxes.Texts().size() - boxes, c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(m_boxes.Texts().back(), "注意：输入的内容不能有字符“|”，请用其他字符代替！");
        }
    }
}

TEST_F(ActionWordTest, AMessageOverTheFieldKeeps199BytesAndItsZero) {
    // Item 300 of type 2 takes up to 300 bytes.
    ActionItem& item = m_manager.Items().back();
    // Confirms that the last item is the one with the 300-byte limit, since the rest of the case
    // depends on it.
    ASSERT_EQ(item.id, 300);
    CDialogActionWord word(&item, &m_manager, 0);
    // The dialog is run directly here, without a picker, so the steps are queued before DoModal
    // blocks.
    m_harness.WhenIdle([&] {
        const std::string long_text(250, 'y');
        word.WordEdit().SetWindowText(long_text.c_str());
        word.OnSend();
    });
    EXPECT_EQ(word.DoModal(), IDOK);
    ASSERT_EQ(m_listener.sent.size(), 1u);
    // The 250 bytes are within the item's limit but not the field: 199 fit, and the last of the
    // 200 bytes stays zero so that the text is still terminated.
    EXPECT_EQ(m_listener.sent[0].textLength, 199);
    EXPECT_EQ(m_listener.sent[0].text[199], '\0');
}

TEST_F(ActionWordTest, PreviewPlaysHereWithoutSendingAndTheDialogStays) {
    InWordDialog(kOther, [&](CDialogActionWord& word) {
        ClickButton(word, GetActionSkin().m_rcPreviewButton);
        EXPECT_TRUE(word.ContinueModal());
        // A preview goes through the manager's queue like a received request, but it never reaches
        // the listener, so the other players see nothing.
        EXPECT_EQ(m_manager.QueuedCount(), 1u);
        ASSERT_EQ(m_starter.Started().size(), 1u);
        ASSERT_EQ(m_starter.Started()[0].size(), 2u);
        // The recorded argument is UTF-8 while this file's literals are GBK, so the expected text
        // is converted. The hash marks on both sides show that the message is a complete field.
        EXPECT_NE(m_starter.Started()[0][1].find(GbkToUtf8("#甲送你一个吻，甲#")),
                  std::string::npos);
    });
    EXPECT_TRUE(m_listener.sent.empty());
}

TEST_F(ActionWordTest, TheReceiverMenuListsEveryoneAndEveryPersonInIdOrder) {
    CScriptedMenus menus;
    // One answer for each menu in turn: first the person with id 8, which leaves the receiver as
    // he was, then everyone.
    menus.Script({1002, 1000});
    InWordDialog(kOther, [&](CDialogActionWord& word) {
        const RECT list = GetActionSkin().m_rcReceiverList;
        m_harness.MouseDown(word.GetSafeHwnd(), CRect(list).CenterPoint());
        m_harness.MouseUp(word.GetSafeHwnd(), CRect(list).CenterPoint());
        ASSERT_EQ(menus.Shown().size(), 1u);
        std::vector<std::pair<UINT, std::string>> items;
        for (const auto& item : menus.Shown()[0].items)
            items.push_back({item.id, item.text});
        // Entry 1000 is everyone and the entries from 1001 follow the player ids 7, 8 and 9, not
        // the order 8, 7, 9 in which they were added. The user himself is listed too, after the
        // separator.
        EXPECT_EQ(items, (std::vector<std::pair<UINT, std::string>>{
                             {1000, "大家"}, {0, ""}, {1001, "甲"}, {1002, "乙"}, {1003, "丙"}}));
        // The menu hangs from the button's bottom left corner.
        CPoint corner(list.left, list.bottom);
        // The menu is placed in screen coordinates, so the button's corner has to be converted
        // before the comparison.
        word.ClientToScreen(&corner);
        EXPECT_EQ(CPoint(menus.Shown()[0].position), corner);
        EXPECT_EQ(Label(word, CDialogActionWord::receiverLabelId), "乙");
        EXPECT_EQ(word.ReceiverId(), kOther);
        // Two presses at the same place in quick succession would count as a double click, and the
        // second menu would not open from an ordinary press.
        m_harness.Advance(1000); // not a double click
        m_harness.MouseDown(word.GetSafeHwnd(), CRect(list).CenterPoint());
        m_harness.MouseUp(word.GetSafeHwnd(), CRect(list).CenterPoint());
        EXPECT_EQ(Label(word, CDialogActionWord::receiverLabelId), "大家");
        // Sending after the second choice shows that the menu changes the receiver of the request
        // and not just the label.
        word.OnSend();
    });
    ASSERT_EQ(m_listener.sent.size(), 1u);
    EXPECT_EQ(m_listener.sent[0].receiverId, 0);
}

TEST_F(ActionWordTest, ThePressOnTheBackgroundDragsAndAClickOnBlackFallsThrough) {
    InWordDialog(0, [&](CDialogActionWord& word) {
        CRect before;
        word.GetWindowRect(&before);
        // The mask's top left corner is black: that pixel is not the dialog's.
        const HWND under = WindowFromPoint(before.TopLeft());
        // The window is shaped by its mask, so a hit test on a cut-out pixel finds whatever lies
        // beneath the dialog.
        EXPECT_NE(under, word.GetSafeHwnd());
        EXPECT_EQ(WindowFromPoint(CPoint(before.left + 2, before.top + 30)), word.GetSafeHwnd());
        // A button press does not drag.
        m_harness.MouseDown(word.GetSafeHwnd(),
                            Plus(CRect(GetActionSkin().m_rcSendButton).TopLeft(), CPoint(2, 2)));
        // The pointer moves far off the button before the release, so the button is not clicked
        // and a wrongly started drag would show clearly.
        m_harness.MouseAtScreen(CPoint(before.left + 300, before.top + 300), MouseAction::Move,
                                MouseButton::None);
        m_harness.MouseAtScreen(CPoint(before.left + 300, before.top + 300), MouseAction::Release,
                                MouseButton::Left);
        CRect after;
        word.GetWindowRect(&after);
        EXPECT_EQ(after, before);
        // The background does.
        const CPoint grip(200, 120);
        // The press is at (200, 120) in the dialog, a spot covered by no control, which is what
        // starts a drag.
        m_harness.MouseDown(word.GetSafeHwnd(), grip);
        const CPoint screen = Plus(before.TopLeft(), grip);
        m_harness.MouseAtScreen(Plus(screen, CPoint(-30, 20)), MouseAction::Move,
                                MouseButton::None);
        m_harness.MouseAtScreen(Plus(screen, CPoint(-30, 20)), MouseAction::Release,
                                MouseButton::Left);
        word.GetWindowRect(&after);
        // The window follows the pointer by the same offset, 30 to the left and 20 down, whatever
        // point it was gripped at.
        EXPECT_EQ(after.TopLeft(), Plus(before.TopLeft(), CPoint(-30, 20)));
    });
}

} // namespace
