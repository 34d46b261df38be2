// The avatar windows on the Qt backend, offscreen (the pictures are decoded and drawn as on the
// screen): one window per seated player, what each avatar message makes them show, the Flash
// control's failures, the button strip, its clicks and tooltips, the animation on the manual
// clock, and pictures of small and big windows. The hall's install folder is a temporary folder
// named by a registry on a temporary file; the project's avactskin\ lies beside the executable.

#include "social/AvactBoard.h"
#include "social/AvactManager.h"

#include "HallRegistry.h"
#include "QtDriver.h"
#include "TemporaryFolder.h"

#include "../platform/gdi/GifWriter.h"
#include "app/BaseTool.h"
#include "app/BitmapDrawing.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/WindowDC.h"
#include "platform/testing/FakeFlashControl.h"
#include "platform/testing/RecordingDesktopOpener.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/WindowTestDriver.h"
#include "platform/ui/WindowClass.h"
#include "protocol/RecordWire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kPalette[4] = {0x2040C0, 0xE02020, 0x20A040, 0xF0D020};
// Palette colours as the grabs give them.
constexpr std::uint32_t kBlue = 0xFF2040C0;
constexpr std::uint32_t kRed = 0xFFE02020;
constexpr std::uint32_t kGreen = 0xFF20A040;
constexpr std::uint32_t kYellow = 0xFFF0D020;

std::string GifBytes(int width, int height, const std::vector<GifFrame>& frames) {
    const std::vector<std::uint8_t> bytes = WriteGif(width, height, kPalette, frames);
    return std::string(bytes.begin(), bytes.end());
}

// One colour all over, in one frame.
std::string PlainGif(int width, int height, std::uint8_t colour) {
    return GifBytes(
        width, height,
        {GifFrame{std::vector<std::uint8_t>(std::size_t(width) * height, colour), {}, {}}});
}

// 120 x 160: blue, except red from column 30 and row 35 on; the part a 60 x 70 small window
// keeps in view (the core band 40..100 centred down) is all red.
std::string BandedGif() {
    std::vector<std::uint8_t> indices;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 120; ++x)
            indices.push_back(x >= 30 && y >= 35 ? 1 : 0);
    return GifBytes(120, 160, {GifFrame{indices, {}, {}}});
}

// Two frames of 50 ms, green and yellow: every tick of the timer shows the other.
std::string BlinkingGif() {
    const std::size_t pixels = 120 * 160;
    return GifBytes(120, 160,
                    {GifFrame{std::vector<std::uint8_t>(pixels, 2), 5, {}},
                     GifFrame{std::vector<std::uint8_t>(pixels, 3), 5, {}}});
}

class Listener final : public CGameActionListion {
public:
    CRect GetActionShowRect(std::uint32_t id) override {
        return big.count(id) ? big[id] : CRect(300, 100, 500, 380);
    }
    CRect GetSeatShowRect(std::uint32_t id) override {
        return small.count(id) ? small[id] : CRect(10, 10, 70, 90);
    }
    void ShowActionBoard(int x, int y, std::uint32_t id) override {
        pickers.push_back({x, y, static_cast<int>(id)});
    }
    void SendAction(const ActionRequest*) override {}
    std::map<std::uint32_t, CRect> big;
    std::map<std::uint32_t, CRect> small;
    std::vector<std::vector<int>> pickers;
};

// A parent that paints the skin's window background, as the main view does.
class SkinView final : public CWnd {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return FALSE; }
    void OnPaint() override {
        CPaintDC dc(this);
        if (HBITMAP back = GetSkin()->m_hFrameBack) {
            BITMAP description{};
            CBitmap::FromHandle(back)->GetBitmap(&description);
            const RECT own{0, 0, description.bmWidth, description.bmHeight};
            DrawBitmapInRect(&dc, own, back, own, nullptr);
        }
    }
};

AvatarShowRecord Record(std::uint32_t id, const char* file, std::int16_t type) {
    AvatarShowRecord record;
    record.personId = id;
    std::memcpy(record.showFile, file, std::min(std::strlen(file), sizeof record.showFile));
    record.showType = type;
    return record;
}

std::vector<std::uint8_t> Body(const std::vector<AvatarShowRecord>& records) {
    std::vector<std::uint8_t> body;
    for (const AvatarShowRecord& record : records) {
        const auto bytes = PackBody(record);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    return body;
}

// The user 7 (female) and player 8 (male) at the table; the manager over a 800 x 600 view at the
// screen's corner. The install folder holds the configuration, the default avatars and shows.
class AvatarShowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetRegistryFile(m_registry.Path() + "/registry");
        std::filesystem::create_directories(m_install.Path() + "/config");
        std::filesystem::create_directories(m_install.Path() + "/VorShow");
        m_install.Write("config/avatarconfig.ini", "[PUBLIC]\n"
                                                   "defaultavatarfemale=female.gif\n"
                                                   "defaultavatarmale=male.gif\n"
                                                   "buyurl=http://buy\n"
                                                   "AvactOrigionSize=120,160\n"
                                                   "AvactCoreRect=0,40,120,100\n");
        m_install.Write("VorShow/female.gif", PlainGif(120, 160, 2));
        m_install.Write("VorShow/male.gif", PlainGif(120, 160, 3));
        m_install.Write("VorShow/banded.gif", BandedGif());
        m_install.Write("VorShow/blink.gif", BlinkingGif());
        m_install.Write("VorShow/movie.swf", "FWS");
        std::filesystem::create_directories(m_install.Path() + "/VorShow/folder.gif");
        SetHallAppPath(m_install.Path());

        CSingletonGameParas::releasePlayerManager();
        Players().SetMyId(7);
        m_directory.setMySelf(&AddPerson(7, 0, 0, -1));
        m_directory.AddPerson(&AddPerson(8, 1, 1, -1));
        m_listener.small[7] = CRect(340, 500, 400, 570);
        m_listener.small[8] = CRect(340, 20, 400, 90);
        ASSERT_TRUE(m_view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, RECT{0, 0, 800, 600},
                                    nullptr, 0));
    }
    void TearDown() override {
        m_manager.reset();
        m_view.DestroyWindow();
        CSingletonGameParas::releasePlayerManager();
        SetRegistryFile("");
    }

    static CPlayerManager& Players() { return *CSingletonGameParas::getPlayerManager(); }
    static PlayerRecord& AddPerson(std::uint32_t id, std::int16_t sex, std::int16_t seat,
                                   std::int16_t watchno) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        record.sex = sex;
        record.status = watchno >= 0 ? ROLE_WATCHER : ROLE_PLAYER;
        record.seatno = seat;
        record.watchno = watchno;
        Players().AddPerson(record);
        return *Players().FindById(id);
    }
    CAvactManager& Init() {
        m_manager = std::make_unique<CAvactManager>(&m_view, &m_listener, &m_directory);
        m_manager->Init();
        m_driver.PumpUntilIdle();
        return *m_manager;
    }
    void Receive(const std::vector<std::uint8_t>& body) {
        m_manager->OnAvatarData(body);
        m_driver.PumpUntilIdle();
    }
    CAvactBoard& Board(std::uint32_t id) {
        CAvactBoard* board = m_manager->FindBoard(id);
        EXPECT_NE(board, nullptr) << id;
        return *board;
    }
    std::string Show(const char* name) const { return m_install.Path() + "\\VorShow\\" + name; }
    CRect WindowRect(CWnd& window) {
        CRect rect;
        window.GetWindowRect(&rect);
        return rect;
    }
    // A pixel of a window as shown, in its client coordinates.
    std::uint32_t Pixel(HWND window, int x, int y) {
        const QtDriver::Picture picture = m_driver.Grab(window);
        return picture.At(x, y);
    }

    QtDriver m_driver;
    CRecordingMessageBoxes m_boxes;
    TemporaryFolder m_registry;
    TemporaryFolder m_install;
    CWnd m_view;
    Listener m_listener;
    CBaseTool m_directory;
    std::unique_ptr<CAvactManager> m_manager;
};

TEST_F(AvatarShowTest, EverySeatedPlayerGetsASmallWindowWithHisDefaultAvatar) {
    // A watcher who made it into the directory gets no window all the same.
    m_directory.AddPerson(&AddPerson(9, 1, -1, 2));
    CAvactManager& manager = Init();
    EXPECT_EQ(manager.GetPictureSize(), CSize(120, 160));
    EXPECT_EQ(manager.GetCoreRect().top, 40);
    EXPECT_EQ(manager.GetCoreRect().bottom, 100);
    EXPECT_TRUE(std::filesystem::is_directory(m_install.Path() + "/VorADV"));
    EXPECT_EQ(manager.FindBoard(9), nullptr);
    EXPECT_EQ(manager.FindBoardWindow(9), 0u);
    EXPECT_EQ(manager.FindEntry(9), nullptr);
    const struct {
        std::uint32_t id;
        const char* avatar;
        std::uint32_t colour;
    } players[] = {{7, "female.gif", kGreen}, {8, "male.gif", kYellow}};
    std::vector<UINT> ids;
    for (const auto& player : players) {
        SCOPED_TRACE(player.id);
        CAvactBoard& board = Board(player.id);
        EXPECT_EQ(manager.FindBoardWindow(player.id), board.GetSafeHwnd());
        EXPECT_EQ(board.GetParent(), &m_view);
        EXPECT_EQ(board.Entry().showType, 0);
        EXPECT_EQ(board.Entry().showFile, Show(player.avatar));
        EXPECT_FALSE(board.IsBig());
        EXPECT_EQ(WindowRect(board), m_listener.small[player.id]);
        ASSERT_NE(board.Image(), nullptr);
        EXPECT_TRUE(board.Image()->IsLoaded());
        EXPECT_EQ(Pixel(board.GetSafeHwnd(), 30, 20), player.colour);
        ids.push_back(static_cast<UINT>(board.GetDlgCtrlID()));
    }
    WNDCLASS found;
    EXPECT_TRUE(GetClassInfo(nullptr, CAvactBoard::ClassName, &found));
    EXPECT_EQ(found.style, UINT(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));
    // Ids of their own: apart from each other and from every other child of the view.
    EXPECT_NE(ids[0], ids[1]);
    for (UINT id : ids)
        for (UINT taken : {101u, 102u, 200u, 201u, 222u, 223u, 332u, 12234u, 33005u})
            EXPECT_NE(id, taken);
}

TEST_F(AvatarShowTest, FiveButtonsAlongTheBottomOfTheSkinsSize) {
    Init();
    CAvactBoard& board = Board(8);
    // A 60 x 70 small window with 20 x 20 buttons: (60 - 100) / 6 = -6, overlapping.
    EXPECT_EQ(board.BarHeight(), 20);
    EXPECT_EQ(board.Buttons()[0], CRect(-6, 50, 14, 70));
    EXPECT_EQ(board.Buttons()[4], CRect(50, 50, 70, 70));
    board.SetBig(TRUE);
    m_driver.PumpUntilIdle();
    // 200 wide: (200 - 100) / 6 = 16.
    const int lefts[] = {16, 52, 88, 124, 160};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(board.Buttons()[std::size_t(i)], CRect(lefts[i], 260, lefts[i] + 20, 280)) << i;
}

TEST_F(AvatarShowTest, AvatarMessagesTakeOnlyPlainNamesOfExistingFiles) {
    Init();
    // The entry keeps a plain name's path; the picture of a name that names no file is the
    // default avatar (yellow for the male player), whatever the type said.
    const struct {
        const char* name;
        std::int16_t type;
        bool plain;
        std::int16_t shownType;
        std::uint32_t colour; // at (30, 20)
    } cases[] = {
        {"banded.gif", 0, true, 0, kRed},
        {"banded.gif", 3, true, 3, kRed}, // any type but 1 is an image
        {"absent.gif", 1, true, 0, kYellow},
        {"folder.gif", 0, true, 0, kYellow}, // a folder is no show
        {"ab", 0, true, 0, kYellow},
        {"..\\female.gif", 0, false, 0, kYellow},
        {"../male.gif", 0, false, 0, kYellow},
        {"sub/banded.gif", 0, false, 0, kYellow},
        {"C:banded.gif", 0, false, 0, kYellow},
        {"", 0, false, 0, kYellow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Receive(Body({Record(8, "female.gif", 0)})); // another picture in between
        Receive(Body({Record(8, c.name, c.type)}));
        const CAvactBoard& board = Board(8);
        EXPECT_EQ(board.Entry().showFile, Show(c.plain ? c.name : "male.gif"));
        EXPECT_EQ(board.Entry().showType, c.shownType);
        EXPECT_EQ(board.Entry().record.showType, c.type) << "the record is kept as it came";
        EXPECT_EQ(m_manager->FindEntry(8)->showType, c.plain ? c.type : 0);
        EXPECT_EQ(Pixel(board.GetSafeHwnd(), 30, 20), c.colour);
        EXPECT_EQ(board.FlashSite().GetSafeHwnd(), 0u);
    }
    // A name filling its whole field without a terminator is read to the field's end, less the
    // last byte, and names no show.
    AvatarShowRecord unterminated = Record(8, "", 0);
    std::memset(unterminated.showFile, 'a', sizeof unterminated.showFile);
    Receive(Body({Record(8, "banded.gif", 0)}));
    Receive(Body({unterminated}));
    EXPECT_EQ(Board(8).Entry().showFile, Show(std::string(39, 'a').c_str()));
    EXPECT_EQ(Pixel(Board(8).GetSafeHwnd(), 30, 20), kYellow);
}

TEST_F(AvatarShowTest, BodiesAreCountedOnTheirRealLength) {
    Init();
    // Strangers make nothing; a short tail is ignored; the other player keeps his default.
    std::vector<std::uint8_t> body =
        Body({Record(55, "banded.gif", 0), Record(7, "banded.gif", 0)});
    body.resize(body.size() + 100, 0xEE);
    Receive(body);
    EXPECT_EQ(m_manager->FindEntry(55), nullptr);
    EXPECT_EQ(m_manager->FindBoard(55), nullptr);
    EXPECT_EQ(Board(7).Entry().showFile, Show("banded.gif"));
    EXPECT_EQ(Board(8).Entry().showFile, Show("male.gif"));
    // Too short for one record: nothing is named, every window is shown afresh.
    Receive(std::vector<std::uint8_t>(175, 0));
    EXPECT_EQ(Board(7).Entry().showFile, Show("banded.gif"));
    EXPECT_TRUE(m_boxes.Texts().empty());

    std::vector<AvatarShowRecord> records(64, Record(55, "x.gif", 0));
    records.back() = Record(8, "banded.gif", 0);
    Receive(Body(records));
    EXPECT_EQ(Board(8).Entry().showFile, Show("banded.gif"));
    EXPECT_TRUE(m_boxes.Texts().empty());
    // 65 records, and a body whose length no longer fits 16 signed bits: the box, no change.
    records.push_back(Record(7, "blink.gif", 0));
    Receive(Body(records));
    Receive(std::vector<std::uint8_t>(33000, 0));
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{"形象秀数据发送错误！", "形象秀数据发送错误！"}));
    EXPECT_EQ(Board(7).Entry().showFile, Show("banded.gif"));
}

TEST_F(AvatarShowTest, APlayerWithoutAWindowGetsOneFromTheNextMessage) {
    Init();
    m_directory.AddPerson(&AddPerson(12, 0, 2, -1));
    Receive(Body({Record(12, "banded.gif", 0)}));
    ASSERT_NE(m_manager->FindBoard(12), nullptr);
    EXPECT_EQ(Board(12).Entry().showFile, Show("banded.gif"));
    EXPECT_EQ(WindowRect(Board(12)), CRect(10, 10, 70, 90));
}

// What a Flash show gives under each way the control can fail, for a window being updated and
// for one being made by the message.
TEST_F(AvatarShowTest, FlashShowsUnderEveryFactoryMode) {
    using Mode = CFakeFlashControl::Mode;
    const struct {
        Mode mode;
        std::int16_t type;
        bool control;
        bool movie;
        bool image; // the default avatar
    } cases[] = {
        {Mode::LookupFails, 0, false, false, true}, {Mode::CreationFails, 1, false, false, false},
        {Mode::NoInterface, 1, true, false, false}, {Mode::MovieThrows, 1, false, false, false},
        {Mode::Works, 1, true, true, false},
    };
    Init();
    std::uint32_t next = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        CFakeFlashControl flash(c.mode);
        // 8 has his window; the newcomer's is made by the message.
        const std::uint32_t newcomer = next++;
        m_directory.AddPerson(&AddPerson(newcomer, 1, 2, -1));
        Receive(Body({Record(8, "movie.swf", 1), Record(newcomer, "movie.swf", 1)}));
        for (std::uint32_t id : {8u, newcomer}) {
            SCOPED_TRACE(id);
            CAvactBoard& board = Board(id);
            EXPECT_EQ(board.Entry().showType, c.type);
            EXPECT_EQ(board.FlashSite().GetSafeHwnd() != 0, c.control);
            EXPECT_EQ(board.Flash() != nullptr, c.movie);
            const bool image = board.Image() != nullptr && board.Image()->IsLoaded();
            if (c.image || id == newcomer) {
                EXPECT_EQ(image, c.image);
            }
            if (c.control) {
                EXPECT_EQ(board.FlashSite().GetDlgCtrlID(), int(CAvactBoard::flashControlId));
                CRect site, client;
                board.FlashSite().GetClientRect(&site);
                board.GetClientRect(&client);
                EXPECT_EQ(site, CRect(0, 0, client.Width(), client.Height() - 20))
                    << "the area above the buttons";
            }
        }
        if (c.movie) {
            EXPECT_EQ(flash.Movies(),
                      (std::vector<std::string>{Show("movie.swf"), Show("movie.swf")}));
        } else {
            EXPECT_TRUE(flash.Movies().empty());
        }
        // An image show afterwards releases any control.
        Receive(Body({Record(8, "banded.gif", 0), Record(newcomer, "banded.gif", 0)}));
        EXPECT_EQ(Board(8).FlashSite().GetSafeHwnd(), 0u);
        EXPECT_EQ(Board(newcomer).FlashSite().GetSafeHwnd(), 0u);
        EXPECT_EQ(Board(8).Entry().showFile, Show("banded.gif"));
    }
}

TEST_F(AvatarShowTest, ButtonsOpenPagesThePickerAndTheBigWindow) {
    CRecordingDesktopOpener opener;
    m_listener.big[8] = CRect(300, 100, 500, 380);
    Init();
    CAvactBoard& board = Board(8);
    board.SetBig(TRUE); // a window wide enough to click each button apart
    m_driver.PumpUntilIdle();
    const HWND window = board.GetSafeHwnd();
    const std::string shop = std::string(kAvatarShopHost) + "/vorcom/show";
    const std::string topUp = std::string(kAvatarShopHost) + "/vorcom/finance/";
    m_driver.Input().Click(window, POINT{170, 270}); // 4
    m_driver.Input().Click(window, POINT{130, 270}); // 3
    m_driver.Input().Click(window, POINT{60, 270});  // 1
    m_driver.Input().Click(window, POINT{95, 270});  // 2: nothing
    m_driver.Input().Click(window, POINT{100, 100}); // the picture
    m_driver.Input().Click(window, POINT{40, 270});  // between buttons
    EXPECT_EQ(opener.Addresses(), (std::vector<std::string>{topUp, shop, shop, shop}));
    EXPECT_EQ(m_listener.pickers, (std::vector<std::vector<int>>{{300 + 130, 100 + 270, 8}}));
    EXPECT_TRUE(board.IsBig());
    m_driver.Input().Click(window, POINT{20, 270}); // 0
    EXPECT_FALSE(board.IsBig());
    EXPECT_EQ(WindowRect(board), m_listener.small[8]);
    m_driver.Input().Click(window, POINT{0, 60}); // 0 of the small window (-6..14)
    EXPECT_TRUE(board.IsBig());
    EXPECT_EQ(WindowRect(board), m_listener.big[8]);
    m_driver.Input().Click(window, POINT{20, 270});
    EXPECT_FALSE(board.IsBig());
}

TEST_F(AvatarShowTest, CopiedDataMakesABigWindowSmallAndAnswersZero) {
    Init();
    m_manager->SetBoardBig(8, TRUE);
    m_manager->SetBoardBig(99, TRUE); // nobody's
    m_driver.PumpUntilIdle();
    CAvactBoard& board = Board(8);
    EXPECT_EQ(WindowRect(board), CRect(300, 100, 500, 380));
    char data[] = "done";
    COPYDATASTRUCT copied;
    copied.dwData = 1;
    copied.cbData = sizeof data;
    copied.lpData = data;
    EXPECT_EQ(::SendMessage(board.GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copied)),
              0);
    m_driver.PumpUntilIdle();
    EXPECT_FALSE(board.IsBig());
    EXPECT_EQ(WindowRect(board), m_listener.small[8]);
    EXPECT_EQ(::SendMessage(board.GetSafeHwnd(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copied)),
              0);
    EXPECT_FALSE(board.IsBig());
}

TEST_F(AvatarShowTest, HoverDrawsTheButtonAndTellsItsCaption) {
    m_listener.big[8] = CRect(300, 100, 500, 380);
    Init();
    CAvactBoard& board = Board(8);
    board.SetBig(TRUE);
    m_driver.PumpUntilIdle();
    const HWND window = board.GetSafeHwnd();
    const std::uint32_t normal = Pixel(window, 134, 270);
    WindowTestDriver& input = m_driver.Input();
    input.MouseMove(window, POINT{100, 100});
    EXPECT_EQ(board.ToolTip().GetSafeHwnd(), 0u) << "the picture shows no tip";
    input.MouseMove(window, POINT{134, 270}); // 3
    ASSERT_NE(board.ToolTip().GetSafeHwnd(), 0u);
    EXPECT_TRUE(board.ToolTip().IsWindowVisible());
    EXPECT_EQ(board.ToolTip().GetWindowTextString(), "魔法动作");
    EXPECT_NE(Pixel(window, 134, 270), normal) << "the hover face";
    input.MouseMove(window, POINT{20, 270}); // 0, while big
    EXPECT_EQ(board.ToolTip().GetWindowTextString(), "小窗口显示");
    EXPECT_EQ(Pixel(window, 134, 270), normal);
    input.MouseMove(window, POINT{100, 100});
    EXPECT_FALSE(board.ToolTip().IsWindowVisible());
    input.MouseMove(window, POINT{134, 270});
    EXPECT_NE(Pixel(window, 134, 270), normal);
    // Out of the window: every button normal again.
    input.MouseMove(m_view.GetSafeHwnd(), POINT{700, 500});
    EXPECT_EQ(Pixel(window, 134, 270), normal);
    EXPECT_FALSE(board.ToolTip().IsWindowVisible());
}

TEST_F(AvatarShowTest, AnAnimatedAvatarMovesOnWithTheTimer) {
    Init();
    Receive(Body({Record(8, "blink.gif", 0)}));
    const HWND window = Board(8).GetSafeHwnd();
    // The first tick of a new picture moves on at once, then every 100 ms.
    m_driver.Advance(CAvactBoard::animationPeriodMs);
    const std::uint32_t first = Pixel(window, 30, 20);
    EXPECT_TRUE(first == kGreen || first == kYellow) << std::hex << first;
    m_driver.Advance(CAvactBoard::animationPeriodMs);
    const std::uint32_t second = Pixel(window, 30, 20);
    EXPECT_NE(second, first);
    m_driver.Advance(CAvactBoard::animationPeriodMs);
    EXPECT_EQ(Pixel(window, 30, 20), first);
}

TEST_F(AvatarShowTest, SmallWindowsKeepTheCoreBandInViewBigOnesShowTheTopLeft) {
    m_listener.big[8] = CRect(300, 100, 500, 380);
    Init();
    Receive(Body({Record(8, "banded.gif", 0)}));
    CAvactBoard& board = Board(8);
    const HWND window = board.GetSafeHwnd();
    // Small, 60 x 70: source (30, 35), all red above the buttons, at every paint.
    for (int paint = 0; paint < 2; ++paint) {
        for (POINT at : {POINT{0, 0}, POINT{59, 0}, POINT{0, 49}, POINT{59, 49}})
            EXPECT_EQ(Pixel(window, at.x, at.y), kRed) << at.x << "," << at.y;
        board.Invalidate();
        m_driver.PumpUntilIdle();
    }
    EXPECT_TRUE(m_driver.SaveGrab(m_view.GetSafeHwnd(), "avatar-small.png"));
    board.SetBig(TRUE);
    m_driver.PumpUntilIdle();
    EXPECT_EQ(Pixel(window, 0, 0), kBlue);
    EXPECT_EQ(Pixel(window, 40, 50), kRed);
    // Right of the picture: the big window's own background.
    EXPECT_EQ(Pixel(window, 150, 50), 0xFFF5F5F5u);
    EXPECT_TRUE(m_driver.SaveGrab(m_view.GetSafeHwnd(), "avatar-big.png"));
}

// Pictures of the avatars in the skin's seat rectangles: both small, then the top one big (its
// seat rectangle grown to the picture size, as the main view grows it).
TEST_F(AvatarShowTest, PicturesOnTheSkin) {
    m_view.DestroyWindow();
    const CSkinManager& skin = *GetSkin();
    ASSERT_NE(skin.m_hFrameBack, nullptr);
    m_listener.small[7] = skin.m_bottom.show;
    m_listener.small[8] = skin.m_top.show;
    const CRect top(skin.m_top.show);
    const CPoint centre = top.CenterPoint();
    m_listener.big[8] = CRect(centre.x - 60, centre.y - 80, centre.x + 60, centre.y + 80);
    SkinView view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "table", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1024, 768},
                              nullptr, 0));
    m_manager = std::make_unique<CAvactManager>(&view, &m_listener, &m_directory);
    m_manager->Init();
    Receive(Body({Record(8, "banded.gif", 0)}));
    EXPECT_EQ(Pixel(Board(7).GetSafeHwnd(), 40, 40), kGreen);
    EXPECT_EQ(Pixel(Board(8).GetSafeHwnd(), 40, 40), kRed);
    EXPECT_TRUE(m_driver.SaveGrab(view.GetSafeHwnd(), "avatars-on-skin-small.png"));
    m_manager->SetBoardBig(8, TRUE);
    m_driver.PumpUntilIdle();
    EXPECT_EQ(WindowRect(Board(8)), m_listener.big[8]);
    EXPECT_EQ(Pixel(Board(8).GetSafeHwnd(), 0, 0), kBlue);
    EXPECT_TRUE(m_driver.SaveGrab(view.GetSafeHwnd(), "avatars-on-skin-big.png"));
    m_manager.reset();
}

TEST_F(AvatarShowTest, MissingPicturesDrawNothingAndTheWindowStillWorks) {
    m_install.Write("config/avatarconfig.ini", "[PUBLIC]\ndefaultavatarmale=nobody.gif\n");
    std::filesystem::remove(m_install.Path() + "/VorShow/female.gif");
    m_install.Write("VorShow/broken.gif", "GIF89a broken");
    Init();
    // Without a size the picture is drawn from the left; no core band keeps row 0 at the top.
    EXPECT_EQ(m_manager->GetPictureSize(), CSize(0, 0));
    EXPECT_EQ(Board(7).Entry().showFile, "");
    EXPECT_EQ(Board(8).Entry().showFile, Show("nobody.gif"));
    EXPECT_FALSE(Board(8).Image()->IsLoaded());
    Receive(Body({Record(7, "broken.gif", 0)}));
    EXPECT_EQ(Board(7).Entry().showFile, Show("broken.gif"));
    EXPECT_FALSE(Board(7).Image()->IsLoaded());
    CRecordingDesktopOpener opener;
    m_manager->SetBoardBig(7, TRUE);
    m_driver.PumpUntilIdle();
    EXPECT_EQ(Pixel(Board(7).GetSafeHwnd(), 100, 100), 0xFFF5F5F5u);
    m_driver.Input().Click(Board(7).GetSafeHwnd(), POINT{20, 270});
    EXPECT_FALSE(Board(7).IsBig());
}

TEST_F(AvatarShowTest, WithoutTheButtonSkinTheWindowShowsItsPictureAndStillOpensTheShop) {
    // An executable whose folder has no avactskin\: no strips, no button size.
    TemporaryFolder elsewhere;
    SetModuleFilePath(elsewhere.WindowsPath() + "junqi");
    Init();
    SetModuleFilePath("");
    CRecordingDesktopOpener opener;
    CAvactBoard& board = Board(8);
    EXPECT_EQ(board.BarHeight(), 0);
    for (const CRect& button : board.Buttons())
        EXPECT_TRUE(button.IsRectEmpty());
    // The picture fills the whole window, down to its bottom row.
    EXPECT_EQ(Pixel(board.GetSafeHwnd(), 30, 69), kYellow);
    m_driver.Input().Click(board.GetSafeHwnd(), POINT{5, 65});
    EXPECT_EQ(opener.Addresses(),
              (std::vector<std::string>{std::string(kAvatarShopHost) + "/vorcom/show"}));
    m_driver.Input().MouseMove(board.GetSafeHwnd(), POINT{5, 65});
    EXPECT_EQ(board.ToolTip().GetSafeHwnd(), 0u);
}

TEST_F(AvatarShowTest, WithoutAnInstallFolderNothingOfTheHallIsReadOrMade) {
    SetRegistryFile(m_registry.Path() + "/empty-registry");
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(m_install.Path() + "/config");
    CAvactManager& manager = Init();
    Receive(Body({Record(8, "banded.gif", 0)}));
    std::filesystem::current_path(here);
    EXPECT_TRUE(manager.ShowFolder().empty());
    EXPECT_TRUE(manager.AdvertEntries().empty());
    EXPECT_EQ(manager.GetPictureSize(), CSize(0, 0));
    EXPECT_FALSE(std::filesystem::exists(m_install.Path() + "/config/VorShow"));
    EXPECT_FALSE(std::filesystem::exists(m_install.Path() + "/VorADV"));
    ASSERT_NE(manager.FindBoard(8), nullptr);
    EXPECT_EQ(Board(8).Entry().showFile, "");
    EXPECT_EQ(Board(8).Entry().showType, 0);
}

TEST_F(AvatarShowTest, TheAdvertListIsKeptFirstEntryPerNumber) {
    m_install.Write("config/advrss.xml",
                    "<?xml version=\"1.0\"?><ROOT><AVATARADV><ITEMINFO url=\"u1\">a.gif</ITEMINFO>"
                    "<ITEMINFO type=\"3\" showlen=\"7\" intervel=\"9\">b.gif</ITEMINFO></AVATARADV>"
                    "<AVATARADV><ITEMINFO>c.gif</ITEMINFO></AVATARADV></ROOT>");
    CAvactManager& manager = Init();
    const std::string folder = m_install.Path() + "\\VorADV\\";
    ASSERT_EQ(manager.AdvertEntries().size(), 2u);
    EXPECT_EQ(manager.AdvertEntries()[0], (AdvertEntry{1, folder + "a.gif", "u1", 5, 20, 1}));
    EXPECT_EQ(manager.AdvertEntries()[1], (AdvertEntry{2, folder + "b.gif", "", 7, 9, 3}));
    manager.AddAdvertEntry(AdvertEntry{2, "other", "", 1, 1, 1});
    manager.AddAdvertEntry(AdvertEntry{5, "five", "", 1, 1, 1});
    ASSERT_EQ(manager.AdvertEntries().size(), 3u);
    EXPECT_EQ(manager.AdvertEntries()[1].filePath, folder + "b.gif");
}

} // namespace
