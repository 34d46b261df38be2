/*
 * Runs the action manager against a real catalogue file in a temporary install folder and records
 * what it does to the outside: programs started, message boxes shown, requests sent and avatar
 * windows enlarged. A catalogue is loaded first, then a request is queued, looked up by category
 * and id, placed on the screen and turned into a command line for the show program. The placement
 * and command line cases call static functions and need no window or folder. The expected screen
 * positions depend on the fixture's main view, whose top left corner is at (100, 50).
 */
#include "social/ActionManager.h"

#include "app/BaseTool.h"
#include "platform/files/Registry.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "platform/window/Messages.h"
#include "platform/window/Wnd.h"
#include "social/GameActionListion.h"

#include "ActionInstall.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// The entries leave out keys on purpose, so that one load covers defaults, inheritance and
// refusal. Item 1 has no swf and follows one that has; item 3 names a file that is never written
// to the action folder; the second type's single item has nothing before it to inherit from.
constexpr const char* kCatalogue = R"([PUBLIC]
previewpicsize=48,36
boardsize=420,310
showsize=200,160
typecount=2
[TYPE0]
name=表情
itemcount=4
item0swf=kiss.swf
item0tipmaxlen=20
item0defaulttip=%s 送你一个吻
item0preview=kiss.gif
item0showtype=1
item0showsize=7,7
item0showpos=0
item0ID=101
item0name=飞吻
item0pricetip=免费
item1ID=102
item1showsize=301,151
item1showpos=1
item1windowless=0
item1preview=missing.gif
item1tipmaxlen=0
item1defaulttip=never read
item2swf=flower.swf
item2ID=103
item2preview=kiss.gif
item3swf=absent.swf
item3ID=104
[TYPE1]
name=道具
itemcount=1
item0ID=201
)";

class Listener final : public CGameActionListion {
public:
    // This rectangle is in the view's client coordinates. Its centre (680, 80) becomes (780, 130)
    // on the screen, which the aimed request below relies on.
    CRect GetActionShowRect(std::uint32_t) override { return CRect(600, 20, 760, 140); }
    CRect GetSeatShowRect(std::uint32_t) override { return CRect(); }
    void ShowActionBoard(int, int, std::uint32_t) override {}
    // The request is copied through the pointer, so a null that got this far would crash the test
    // instead of being ignored.
    void SendAction(const ActionRequest* request) override { sent.push_back(*request); }
    std::vector<ActionRequest> sent;
};

class Boards final : public CAvatarBoards {
public:
    // The count check keeps a lookup of an unknown id from adding an empty entry to the map; such
    // an id yields a zero handle.
    HWND FindBoardWindow(std::uint32_t id) override { return windows.count(id) ? windows[id] : 0; }
    void SetBoardBig(std::uint32_t id, BOOL big) override { made_big.push_back({id, big}); }
    std::map<std::uint32_t, HWND> windows;
    std::vector<std::pair<std::uint32_t, BOOL>> made_big;
};

ActionRequest Request(std::int16_t serial, std::int32_t category, std::int32_t id,
                      std::int32_t receiver, const char* text = "") {
    ActionRequest request;
    request.serial = serial;
    request.category = category;
    request.actionId = id;
    request.senderId = 7;
    request.receiverId = receiver;
    // One byte is held back for the terminator. Shorter texts are padded with zeros, so two
    // requests with the same text also match in the unused bytes.
    std::strncpy(request.text, text, sizeof request.text - 1);
    request.textLength = static_cast<std::int16_t>(std::strlen(request.text));
    return request;
}

// An install folder named by the registry's AppPath, holding the catalogue, the action folder
// and the show program; a main view at (100, 50)-(900, 650) on the screen.
class ActionManagerTest : public ::testing::Test {
protected:
    // The files must be in place before a test calls LoadConfig, which each test does itself so
    // that it can first alter the catalogue or remove a file.
    void SetUp() override {
        InstallActionCatalogue(m_registry, m_install, kCatalogue);
        m_install.Write("VorMagicAction/kiss.swf", "swf");
        m_install.Write("VorMagicAction/flower.swf", "swf");
        m_install.Write("VorMagicAction/kiss.gif", "GIF89a-preview");
        m_install.Write("VorFlashShow.exe", "");
        ASSERT_TRUE(
            m_view.CreateEx(0, nullptr, "view", WS_POPUP, RECT{100, 50, 900, 650}, nullptr, 0));
    }
    void TearDown() override {
        m_view.DestroyWindow();
        SetRegistryFile("");
    }
    // Joined with backslashes because the manager builds its action paths that way, and the tests
    // compare the strings exactly.
    std::string Action(const std::string& name) const {
        return m_install.Path() + "\\VorMagicAction\\" + name;
    }
    std::string Program() const { return m_install.Path() + "\\VorFlashShow.exe"; }

    // The declaration order matters: members are destroyed in reverse, so the manager goes before
    // the view, listener, directory and boards it points to, and the harness outlives the windows.
    HeadlessWindowHarness m_harness;
    TemporaryFolder m_registry;
    TemporaryFolder m_install;
    CWnd m_view;
    Listener m_listener;
    Boards m_boards;
    CBaseTool m_directory;
    CActionManager m_manager{&m_view, &m_listener, &m_directory, &m_boards};
};

TEST_F(ActionManagerTest, CatalogueIsReadWithItsDefaultsAndInheritance) {
    m_manager.LoadConfig();
    int w = 0, h = 0;
    m_manager.GetPreviewSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(48, 36));
    m_manager.GetBoardSize(w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(420, 310));
    // Types are keyed by the number in their section name, and the items of all types share one
    // list in catalogue order.
    EXPECT_EQ(m_manager.TypeNames(), (std::map<int, std::string>{{0, "表情"}, {1, "道具"}}));
    const auto& items = m_manager.Items();
    ASSERT_EQ(items.size(), 5u);
    const struct {
        int category, id;
        std::string showFile;
        int width, height, pos, windowless, tipMax;
        std::string tip;
    } expected[] = {
        // "7,7" is shorter than 5 bytes: the common show size.
        {0, 101, Action("kiss.swf"), 200, 160, 0, 1, 20, "%s 送你一个吻"},
        // No show file of its own: the one of the item before.
        {0, 102, Action("kiss.swf"), 301, 151, 1, 0, 0, ""},
        {0, 103, Action("flower.swf"), 200, 160, 0, 1, 0, ""},
        {0, 104, Action("absent.swf"), 200, 160, 0, 1, 0, ""},
        // First of its type without one: nothing to play.
        {1, 201, "", 200, 160, 0, 1, 0, ""},
    };
    // The index is the position in the shared list, so index 4 is the first item of the second
    // type and shows that a show file is not inherited across types.
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].category, expected[i].category);
        EXPECT_EQ(items[i].id, expected[i].id);
        EXPECT_EQ(items[i].showFile, expected[i].showFile);
        EXPECT_EQ(items[i].showWidth, expected[i].width);
        EXPECT_EQ(items[i].showHeight, expected[i].height);
        EXPECT_EQ(items[i].showPos, expected[i].pos);
        EXPECT_EQ(items[i].windowless, expected[i].windowless);
        EXPECT_EQ(items[i].tipMaxLen, expected[i].tipMax);
        EXPECT_EQ(items[i].defaultTip, expected[i].tip);
    }
    EXPECT_EQ(items[0].name, "飞吻");
    EXPECT_EQ(items[0].priceTip, "免费");
    EXPECT_EQ(items[0].showType, 1);
    // An item without a preview key ends up with the bare folder as its path, so the loader has to
    // tell a folder from a picture file.
    EXPECT_EQ(items[4].previewPath, m_install.Path() + "\\VorMagicAction\\");
    // Previews: the same file gives each item its own bytes; a missing file gives none.
    const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', '-',
                                           'p', 'r', 'e', 'v', 'i', 'e', 'w'};
    EXPECT_TRUE(items[0].hasPreview);
    EXPECT_EQ(items[0].preview, gif);
    EXPECT_EQ(items[2].preview, gif);
    // Equal contents at different addresses show that each item owns its bytes and that the two do
    // not share one buffer.
    EXPECT_NE(items[0].preview.data(), items[2].preview.data());
    EXPECT_FALSE(items[1].hasPreview);
    EXPECT_FALSE(items[4].hasPreview) << "the bare folder is no preview";
}

TEST_F(ActionManagerTest, OverLargePreviewsAndDamagedCountsAreRefused) {
    // This replaces the fixture's catalogue before the load. Only the first type has a section
    // with items, so the huge type count may add names but no further items.
    m_install.Write("config/actionconfig.ini", "[PUBLIC]\ntypecount=999999\n[TYPE0]\nitemcount=1\n"
                                               "item0preview=big.gif\nitem0ID=5\n");
    std::filesystem::resize_file(m_install.Path() + "/VorMagicAction/kiss.gif", 0);
    {
        // The file is created empty first because resize_file works only on an existing file.
        std::FILE* big = std::fopen((m_install.Path() + "/VorMagicAction/big.gif").c_str(), "wb");
        ASSERT_NE(big, nullptr);
        std::fclose(big);
    }
    // One byte above the limit is the smallest size that must be refused.
    std::filesystem::resize_file(m_install.Path() + "/VorMagicAction/big.gif",
                                 CActionManager::MaxPreviewBytes + 1);
    m_manager.LoadConfig();
    // The count is cut to the maximum, and types without a section of their own still get an
    // entry.
    EXPECT_EQ(m_manager.TypeNames().size(), std::size_t(CActionManager::MaxTypes));
    ASSERT_EQ(m_manager.Items().size(), 1u);
    EXPECT_FALSE(m_manager.Items()[0].hasPreview);
}

TEST_F(ActionManagerTest, WithoutCatalogueOrInstallFolderEverythingKeepsItsDefault) {
    for (const bool withFolder : {true, false}) {
        SCOPED_TRACE(withFolder);
        if (withFolder) {
            std::filesystem::remove(m_install.Path() + "/config/actionconfig.ini");
        } else {
            SetHallAppPath("");
        }
        // A new manager for each round keeps values from an earlier load from hiding a missing
        // default.
        CActionManager manager(&m_view, &m_listener, &m_directory, &m_boards);
        manager.LoadConfig();
        // Loading counts as done even when nothing could be read; the sizes then stay at 40 x 40
        // and 400 x 300.
        EXPECT_TRUE(manager.IsLoaded());
        int w = 0, h = 0;
        manager.GetPreviewSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(40, 40));
        manager.GetBoardSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(400, 300));
        EXPECT_TRUE(manager.Items().empty());
        EXPECT_TRUE(manager.TypeNames().empty());
    }
}

TEST(ActionShowRect, CentredOnTheViewOrTheAnchorAndPulledInside) {
    const CRect view(100, 50, 900, 650);
    // The view's centre is (500, 350). For the anchor (800, 60, 880, 100) the centre is (840, 80),
    // so a 200 x 100 show would cover (740, 30) to (940, 130); it is moved 40 left and 20 down to
    // fit. Half sizes are rounded down, so 201 x 101 extends 100 and 50 to each side.
    const struct {
        int pos, width, height;
        CRect anchor, expected;
    } cases[] = {
        {1, 200, 100, CRect(0, 0, 10, 10), CRect(400, 300, 600, 400)}, // centred on the view
        {2, 200, 100, CRect(0, 0, 10, 10), CRect(400, 300, 600, 400)}, // other positions play as 1
        {1, 2000, 100, CRect(), CRect(-500, 300, 1500, 400)},          // not clamped
        {0, 200, 100, view, CRect(400, 300, 600, 400)},                // to everyone
        {0, 201, 101, view, CRect(400, 300, 600, 400)},                // odd sizes lose a pixel
        {0, 200, 100, CRect(800, 60, 880, 100), CRect(700, 50, 900, 150)},  // out right and top
        {0, 200, 100, CRect(90, 640, 110, 660), CRect(100, 550, 300, 650)}, // out left and bottom
    };
    for (const auto& c : cases) {
        ActionItem item;
        item.showPos = c.pos;
        item.showWidth = c.width;
        item.showHeight = c.height;
        const CRect show = CActionManager::ShowRect(item, view, c.anchor);
        EXPECT_EQ(show, c.expected) << c.pos << " " << c.width << "x" << c.height;
    }
}

TEST(ActionCommandLine, TextGoesUnchangedAndBoundedToItsField) {
    const CRect show(-5, 10, 195, 210);
    // The window handle is written as a signed 32-bit number, so 0xFFFFFFFE appears as -2. Percent
    // signs, hash marks and quotes in the text must come out as they went in.
    EXPECT_EQ(CActionManager::CommandLine("C:\\Hall\\VorFlashShow.exe", "C:\\Hall\\a.swf", show,
                                          0xFFFFFFFEu, "50%s #1# \"q\"", 1),
              "\"C:\\Hall\\VorFlashShow.exe\" /C:\\Hall\\a.swf#-5#10#195#210#-2#50%s #1# \"q\"#1");
    // The field is filled to its last byte with no terminator, so the copy has to stop at the
    // field size of 200 and not search for a zero.
    char unterminated[ActionRequest::TextSize];
    std::memset(unterminated, 'x', sizeof unterminated);
    const std::string line = CActionManager::CommandLine("p", "f", show, 3, unterminated, 0);
    EXPECT_EQ(line, "\"p\" /f#-5#10#195#210#3#" + std::string(200, 'x') + "#0");
}

TEST_F(ActionManagerTest, RequestsAreQueuedOnceAndPlayedByTheShowProgram) {
    m_manager.LoadConfig();
    // The recorders are not handed to the manager; they catch its program starts and boxes while
    // they exist, so they are created before the first request.
    CRecordingProgramStarter starter;
    CRecordingMessageBoxes boxes;
    const ActionRequest first = Request(9, 0, 103, 0, "a # b");
    m_manager.OnActionRequest(&first);
    ActionRequest again = first;
    std::strcpy(again.text, "other");
    // Serial, category and id together identify a request. The repeat plays with its own text,
    // while the queue keeps the entry and text of the first.
    m_manager.OnActionRequest(&again); // same serial, category and id: played, not queued
    EXPECT_EQ(m_manager.QueuedCount(), 1u);
    const ActionRequest* queued = m_manager.FindQueuedRequest(9, 0, 103);
    ASSERT_NE(queued, nullptr);
    EXPECT_STREQ(queued->text, "a # b");
    ASSERT_EQ(starter.Started().size(), 2u);
    // To everyone, over the avatar: centred on the view, window handle of the view.
    const std::string view = std::to_string(static_cast<std::int32_t>(m_view.GetSafeHwnd()));
    EXPECT_EQ(starter.Started()[0],
              (std::vector<std::string>{m_install.Path() + "/VorFlashShow.exe",
                                        "/" + Action("flower.swf") + "#400#270#600#430#" + view +
                                            "#a # b#1"}));
    // The last eight characters are exactly "#other#1", the new text followed by the final flag.
    EXPECT_EQ(starter.Started()[1][1].substr(starter.Started()[1][1].size() - 8), "#other#1");
    EXPECT_TRUE(boxes.Boxes().empty());

    // Aimed at a player with an avatar window: over his show rectangle, mapped to the screen,
    // the window made big and its handle passed on.
    m_boards.windows[42] = 777;
    const ActionRequest aimed = Request(10, 0, 101, 42);
    m_manager.OnActionRequest(&aimed);
    ASSERT_EQ(starter.Started().size(), 3u);
    // The anchor's screen centre is (780, 130), so a 200 x 160 show covers (680, 50) to (880,
    // 210), just touching the view's top edge. The empty text leaves two hash marks side by side.
    EXPECT_EQ(starter.Started()[2][1], "/" + Action("kiss.swf") + "#680#50#880#210#777##1");
    EXPECT_EQ(m_boards.made_big, (std::vector<std::pair<std::uint32_t, BOOL>>{{42, TRUE}}));

    // Unknown actions, actions without a show file or with a missing one: queued, not played.
    for (const ActionRequest& silent :
         {Request(11, 5, 101, 0), Request(12, 1, 201, 0), Request(13, 0, 104, 0)})
        m_manager.OnActionRequest(&silent);
    // Serials 9 to 13 make five entries; the repeat of serial 9 added none.
    EXPECT_EQ(m_manager.QueuedCount(), 5u);
    EXPECT_EQ(starter.Started().size(), 3u);
    m_manager.OnActionRequest(nullptr);
    EXPECT_EQ(m_manager.QueuedCount(), 5u);
}

TEST_F(ActionManagerTest, OnlyQueuedPointersPlayAgain) {
    m_manager.LoadConfig();
    CRecordingProgramStarter starter;
    const ActionRequest request = Request(1, 0, 101, 0);
    m_manager.OnActionRequest(&request);
    const ActionRequest* queued = m_manager.FindQueuedRequest(1, 0, 101);
    // Many more requests later, the entry has not moved.
    for (std::int16_t serial = 2; serial < 200; ++serial) {
        const ActionRequest more = Request(serial, 5, 1, 0);
        // QueueRequest stores without playing, so the starter still holds only the one start from
        // the first request.
        m_manager.QueueRequest(&more);
    }
    // Callers keep the pointer they were given, so the container must not move its entries as it
    // grows.
    EXPECT_EQ(m_manager.FindQueuedRequest(1, 0, 101), queued);
    m_manager.PlayQueued(queued);
    EXPECT_EQ(starter.Started().size(), 2u);
    // The check compares addresses, not contents: an equal request that lives outside the queue is
    // ignored.
    m_manager.PlayQueued(&request); // a copy that is not the queue's own
    EXPECT_EQ(starter.Started().size(), 2u);
    // One first request plus serials 2 to 199 makes 199 entries.
    EXPECT_EQ(m_manager.QueuedCount(), 199u);
}

TEST_F(ActionManagerTest, MissingShowProgramShowsTheBoxAndStartsNothing) {
    std::filesystem::remove(m_install.Path() + "/VorFlashShow.exe");
    // A folder with the program's name exists at the path, so a plain existence test would be
    // fooled; only a file counts.
    std::filesystem::create_directories(m_install.Path() + "/VorFlashShow.exe"); // a folder
    m_manager.LoadConfig();
    CRecordingProgramStarter starter;
    CRecordingMessageBoxes boxes;
    const ActionRequest request = Request(1, 0, 101, 0);
    m_manager.OnActionRequest(&request);
    // The repeat is not queued again but is still played, so the box appears a second time.
    m_manager.OnActionRequest(&request);
    EXPECT_TRUE(starter.Started().empty());
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>(2, "缺少文件无法显示动作，建议重新安装该游戏！")));
}

TEST_F(ActionManagerTest, SendingGoesToTheMainView) {
    const ActionRequest request = Request(3, 0, 101, 42, "hi");
    // No catalogue is loaded here: sending only forwards the request to the listener and looks up
    // no item.
    m_manager.SendAction(&request);
    m_manager.SendAction(nullptr);
    ASSERT_EQ(m_listener.sent.size(), 1u);
    EXPECT_EQ(m_listener.sent[0], request);
}

} // namespace
