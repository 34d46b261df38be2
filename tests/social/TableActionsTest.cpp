// Magic actions at the table, end to end on the headless backend: the main view with the social
// panes, the repository's skin (its actionskin and avactskin folders beside the executable), the
// registry on a temporary file whose AppPath names a temporary install folder with the catalogue,
// the action files and the show program, and a recording program starter. An action is picked,
// sent and received (looped back in local mode; framed and answered by the server in network
// play), queued once, started with its command line, replayed by its chat link, and bad input is
// refused.

#include "TableFixture.h"

#include "app/ActionSkin.h"
#include "app/SkinManager.h"
#include "platform/base/Gbk.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "platform/window/Application.h"
#include "protocol/ModelRecordWire.h"
#include "social/DialogActionBoard.h"
#include "social/DialogActionWord.h"
#include "social/TableShows.h"

#include "../platform/files/RepositoryModule.h"
#include "ActionInstall.h"
#include "TemporaryFolder.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace {

// The three items differ on purpose. The kiss names no size and gets the public 200 by 160; the
// flowers bring their own 300 by 100, show position 1 and windowless 0; the third names a show
// file that the fixture does not write.
constexpr const char* kCatalogue = R"([PUBLIC]
boardsize=420,310
showsize=200,160
typecount=1
[TYPE0]
name=表情
itemcount=3
item0swf=kiss.swf
item0tipmaxlen=20
item0defaulttip=%s 送你一个吻
item0showtype=1
item0ID=101
item0name=飞吻
item1swf=flower.swf
item1showpos=1
item1showsize=300,100
item1windowless=0
item1ID=102
item1name=鲜花
item2swf=absent.swf
item2ID=103
item2name=不在
)";

// One call of the board opener as recorded by the test: where the picker would stand, in screen
// coordinates, and for whom, with 0 meaning everyone.
struct Opened {
    CRect rect;
    std::uint32_t target;
    bool operator==(const Opened&) const = default;
};

// What the picker and the word dialog put into a request.
ActionRequest Picked(std::int16_t serial, std::int32_t id, std::int32_t sender,
                     std::int32_t receiver, const char* text = "") {
    ActionRequest request;
    request.serial = serial;
    // Category 0 is the catalogue's [TYPE0], the one type it has.
    request.category = 0;
    request.actionId = id;
    request.senderId = sender;
    request.receiverId = receiver;
    CopyTextField(request.text, text);
    // Measured on the copy, so the length counts what the field really holds and not what was
    // passed in.
    request.textLength = static_cast<std::int16_t>(std::strlen(request.text));
    return request;
}

// Takes the place of the avatar windows: a test enters the handles it wants found, and the calls
// to enlarge a board are kept in order.
class Boards final : public CAvatarBoards {
public:
    // The count comes first because operator[] would insert an entry for an unknown id. The 0
    // returned for such a person sends the show to the middle of the view.
    HWND FindBoardWindow(std::uint32_t id) override { return windows.count(id) ? windows[id] : 0; }
    void SetBoardBig(std::uint32_t id, BOOL big) override { madeBig.push_back({id, big}); }
    std::map<std::uint32_t, HWND> windows;
    std::vector<std::pair<std::uint32_t, BOOL>> madeBig;
};

// Turns the packed request into the vector that Receive and the recorded sends use, so the two can
// be compared directly.
Bytes Wire(const ActionRequest& request) {
    const auto bytes = PackBody(request);
    return Bytes(bytes.begin(), bytes.end());
}

class TableActions : public TableFixture {
protected:
    // Prepares what the main view reads while it is being made: skin, catalogue, registry entries,
    // people and pane makers. Anything set up after the frame would come too late for the loading
    // of the catalogue.
    void BeforeFrame() override {
        // The skin, with the action skin beside it, is the repository's, loaded once for the
        // process.
        static const bool skinLoaded = [] {
            // The module path has to point at the repository before GetSkin is called, because
            // that path is where the skin is looked up.
            UseRepositoryModulePath();
            return GetSkin() != nullptr;
        }();
        ASSERT_TRUE(skinLoaded);
        InstallActionCatalogue(registry, install, kCatalogue);
        // The contents do not matter, since programs are recorded and not started; it is the
        // presence of the files that decides whether an action plays. absent.swf is left out for
        // that reason.
        install.Write("VorMagicAction/kiss.swf", "swf");
        install.Write("VorMagicAction/flower.swf", "swf");
        install.Write("VorFlashShow.exe", "");
        AddMe();
        AddPerson(8, "b2", "乙", ROLE_PLAYER, 1, -1);
        AddPerson(9, "c3", "丙", ROLE_WATCHER, -1, 0);
        app.m_pMainWnd = &frame;
        // The social panes as the program installs them, with avatar windows of the test's own.
        MainViewPaneMakers makers;
        makers.chatView = [](CWnd* mainView) -> std::unique_ptr<CWnd> {
            auto view = std::make_unique<CBaseChatView>();
            // A pane that fails to be created is destroyed here and reported as null, so the main
            // view is not handed a half-made window.
            return view->Create(mainView) ? std::move(view) : nullptr;
        };
        makers.infoView = [](CWnd* mainView) -> std::unique_ptr<CWnd> {
            auto view = std::make_unique<CBaseGameinfoView>();
            return view->Create(mainView) ? std::move(view) : nullptr;
        };
        makers.asChatView = [](CWnd* window) { return dynamic_cast<CBaseChatView*>(window); };
        makers.addLine = [](CBaseChatView* chat, const ChatFontInfo& font, const char* text) {
            chat->GetChatImp().AddLine(&font, text);
        };
        makers.addActionLink = [](CBaseChatView* chat, const ChatActionLink& link) {
            chat->GetChatImp().AddActionLinkLine(&link);
        };
        // The maker captures the fixture to pass its boards on, so it must not be called once the
        // fixture is gone.
        makers.shows = [this](CMainView* view,
                              CBaseTool* directory) -> std::unique_ptr<CMainViewShows> {
            return std::make_unique<CTableShows>(view, directory, &boards);
        };
        CMainView::SetPaneMakers(std::move(makers));
        // A fixed serial lets a test find a request that the picker itself made, as
        // FindQueuedRequest(4660, ...).
        SetActionSerialSource([] { return std::int16_t(4660); });
    }
    void TearDown() override {
        // Pending messages are handled first, so a picker that is just closing has gone before the
        // live ones are counted.
        harness.PumpUntilIdle();
        EXPECT_EQ(CDialogActionBoard::LiveCount(), 0) << "a picker outlived its window";
        // An opener set by a test captures that test, so it is taken out before the fixture is
        // destroyed.
        CActionManager::SetBoardOpener(nullptr);
        SetActionSerialSource({});
        app.m_pMainWnd = nullptr;
        TableFixture::TearDown();
        // Done after the base teardown, so the temporary registry stays in place while the windows
        // go.
        SetRegistryFile("");
    }

    CMainView& View() { return frame.GetMainView(); }
    CActionManager& Actions() {
        // EXPECT does not stop the test, so the next line relies on the main view having its table
        // shows.
        auto* shows = dynamic_cast<CTableShows*>(View().GetShows());
        EXPECT_NE(shows, nullptr);
        return shows->Actions();
    }
    // The host records other kinds of sends as well, so the actions are filtered out, in the order
    // they were sent.
    std::vector<SentChat> SentActions() const {
        std::vector<SentChat> actions;
        for (const SentChat& sent : host.sent)
            if (sent.type == MSG_ACTION)
                actions.push_back(sent);
        return actions;
    }
    std::string ActionFile(const char* name) const {
        // The backslashes match the paths the manager builds, while the program's own path below
        // is joined with a slash. The comparisons are on plain text, so the difference counts.
        return install.Path() + "\\VorMagicAction\\" + name;
    }
    // The show program's arguments for an action centred on the main view.
    std::vector<std::string> CentredStart(const char* file, int width, int height,
                                          const std::string& gbkText, int windowless) {
        CRect view;
        View().GetWindowRect(&view);
        // With the view's centre at (500, 400), a 200 by 160 show gives 400#320#600#480.
        const int cx = (view.left + view.right) / 2;
        const int cy = (view.top + view.bottom) / 2;
        // The fields are left, top, right, bottom, window, text and windowless, parted by # and
        // passed as a single argument. A # inside the text is not escaped.
        const std::string rest = "/" + ActionFile(file) + "#" + std::to_string(cx - width / 2) +
                                 "#" + std::to_string(cy - height / 2) + "#" +
                                 std::to_string(cx + width / 2) + "#" +
                                 std::to_string(cy + height / 2) + "#" +
                                 std::to_string(static_cast<std::int32_t>(View().GetSafeHwnd())) +
                                 "#" + gbkText + "#" + std::to_string(windowless);
        // The argument is put together in GBK and converted once as a whole, since the starter is
        // given UTF-8.
        return {install.Path() + "/VorFlashShow.exe", GbkToUtf8(rest)};
    }
    const ChatLine& LastLine() { return Chat().Model().Lines().back(); }

    TemporaryFolder registry;
    TemporaryFolder install;
    CWinApp app;
    CRecordingProgramStarter starter;
    Boards boards;
    std::vector<Opened> opened;
};

TEST_F(TableActions, TheCatalogueIsLoadedWhenTheViewIsMade) {
    ASSERT_NE(View().GetShows(), nullptr);
    EXPECT_TRUE(Actions().IsLoaded());
    // The item without its show file is loaded like the others; the missing file matters only when
    // the action is to be played.
    ASSERT_EQ(Actions().Items().size(), 3u);
    EXPECT_EQ(Actions().Items()[1].name, "鲜花");
    EXPECT_EQ(Actions().Items()[1].showFile, ActionFile("flower.swf"));
    int width = 0, height = 0;
    View().GetShows()->GetBoardSize(width, height);
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(420, 310));
    // The directory knows the user and the other player; the watcher is not in it.
    EXPECT_EQ(View().GetDirectory().GetMySelfId(), 7u);
    EXPECT_TRUE(View().GetDirectory().HasPerson(8));
    EXPECT_FALSE(View().GetDirectory().HasPerson(9));
}

TEST_F(TableActions, LoopedBackInLocalModeQueuedOncePlayedAndReplayedByItsLink) {
    LocalMode = 1;
    // The text holds a # on purpose, to show that it reaches the command line unchanged.
    const ActionRequest request = Picked(77, 101, 7, 8, "你好#1");
    Actions().SendAction(&request);
    harness.PumpUntilIdle();
    EXPECT_TRUE(SentActions().empty()) << "nothing leaves in local mode";
    EXPECT_EQ(Actions().QueuedCount(), 1u);
    const std::vector<std::string> start = CentredStart("kiss.swf", 200, 160, "你好#1", 1);
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0], start);

    const ChatLine& line = LastLine();
    EXPECT_EQ(line.kind, ChatLine::Kind::ActionLink);
    EXPECT_EQ(Gbk(line.text), "甲向乙发送了一个魔法动作 (飞吻) ！");
    // Positions count characters, with the end exclusive: twelve characters come before the link,
    // and the six of it are a space, the bracketed name and another space.
    EXPECT_EQ(line.linkStart, 12u);
    EXPECT_EQ(line.linkEnd, 18u);
    EXPECT_EQ(line.window, View().GetSafeHwnd());
    // The link carries the address of the queued copy, so that entry has to stay where it is for
    // as long as the line can be clicked.
    EXPECT_EQ(line.value,
              reinterpret_cast<std::uintptr_t>(Actions().FindQueuedRequest(77, 0, 101)));

    // The link plays the queued copy again: no new entry, no new line, nothing sent.
    const std::size_t lines = Chat().Model().Lines().size();
    // The line is looked up by its own serial, which is not the serial of the request.
    ASSERT_TRUE(Chat().ClickLink(line.serial));
    harness.PumpUntilIdle();
    ASSERT_EQ(starter.Started().size(), 2u);
    EXPECT_EQ(starter.Started()[1], start);
    EXPECT_EQ(Actions().QueuedCount(), 1u);
    EXPECT_EQ(Chat().Model().Lines().size(), lines);
    EXPECT_TRUE(SentActions().empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TableActions, InNetworkPlaySentOnlyAfterTheSequencesAndPlayedWhenTheServerAnswers) {
    // Receiver 0 stands for everyone.
    const ActionRequest request = Picked(5, 102, 7, 0);
    Actions().SendAction(&request);
    harness.PumpUntilIdle();
    EXPECT_TRUE(SentActions().empty()) << "refused without a message before 3010";
    EXPECT_EQ(Actions().QueuedCount(), 0u);

    // The arrival of this message is what opens sending; the same request refused above now goes
    // out.
    Receive(MSG_SEQUENCES, Bytes(28, 0));
    Actions().SendAction(&request);
    harness.PumpUntilIdle();
    ASSERT_EQ(SentActions().size(), 1u);
    EXPECT_EQ(SentActions()[0].headerLength, 228 + 17) << "the body and its trailer";
    EXPECT_EQ(SentActions()[0].body, Wire(request));
    EXPECT_TRUE(starter.Started().empty()) << "the sender plays it when the server sends it back";

    // The host does not return actions by itself, so the test plays the server and hands back
    // exactly the bytes that were sent.
    Receive(MSG_ACTION, SentActions()[0].body);
    ASSERT_EQ(starter.Started().size(), 1u);
    // Centred on the view whatever its receiver, windowless 0.
    EXPECT_EQ(starter.Started()[0], CentredStart("flower.swf", 300, 100, "", 0));
    EXPECT_EQ(Gbk(LastLine().text), "甲向大家发送了一个魔法动作 (鲜花) ！");
}

TEST_F(TableActions, OverAReceiversAvatarWindowTheShowIsCentredOnHisShowRectMadeBig) {
    // A made-up handle, recognisable as the 777 in the window field of the arguments below.
    boards.windows[8] = 777;
    CRect view;
    View().GetWindowRect(&view);
    CPoint origin(0, 0);
    View().ClientToScreen(&origin);
    // Window and client origin must coincide, because the view's centre is taken from the window
    // rectangle and the show rectangle from client coordinates.
    ASSERT_EQ(origin, view.TopLeft());
    // The numbers below rest on this rectangle: its centre is (60, 90), and a show 200 wide would
    // run from -40 to 160 across.
    ASSERT_EQ(CRect(GetSkin()->m_top.show), CRect(12, 42, 108, 138));
    Receive(MSG_ACTION, Wire(Picked(1, 101, 7, 8)));
    ASSERT_EQ(starter.Started().size(), 1u);
    // 200 x 160 about (60, 90) of the client, moved right into the view by 40.
    const CRect show(origin.x, origin.y + 10, origin.x + 200, origin.y + 170);
    // Downwards no shift is needed: 90 less half of 160 is 10, and the bottom is at 170. The empty
    // field before the last one is the text.
    EXPECT_EQ(starter.Started()[0][1],
              GbkToUtf8("/" + ActionFile("kiss.swf") + "#" + std::to_string(show.left) + "#" +
                        std::to_string(show.top) + "#" + std::to_string(show.right) + "#" +
                        std::to_string(show.bottom) + "#777##1"));
    EXPECT_EQ(boards.madeBig, (std::vector<std::pair<std::uint32_t, BOOL>>{{8, TRUE}}));
    // Centred on the view (show position 1) or to everyone: the avatar windows stay as they are.
    Receive(MSG_ACTION, Wire(Picked(2, 102, 7, 8)));
    Receive(MSG_ACTION, Wire(Picked(3, 101, 7, 0)));
    EXPECT_EQ(starter.Started()[1], CentredStart("flower.swf", 300, 100, "", 0));
    EXPECT_EQ(starter.Started()[2], CentredStart("kiss.swf", 200, 160, "", 1));
    EXPECT_EQ(boards.madeBig.size(), 1u);
}

TEST_F(TableActions, TheNoticeNamesSenderAndReceiverAsTheRegistryKnowsThem) {
    // Receiver 0 and a receiver nobody knows both read as everyone, and an unknown sender gives
    // the general wording. Watcher 9 is named although the main view's directory does not hold
    // him, so the names come from the registry.
    const struct {
        std::int32_t sender, receiver;
        const char* line;
        std::size_t linkStart;
    } cases[] = {
        {7, 7, "甲发送了一个魔法动作 (飞吻) ！", 10},
        {7, 8, "甲向乙发送了一个魔法动作 (飞吻) ！", 12},
        {9, 7, "丙向甲发送了一个魔法动作 (飞吻) ！", 12},
        {7, 0, "甲向大家发送了一个魔法动作 (飞吻) ！", 13},
        {8, 555, "乙向大家发送了一个魔法动作 (飞吻) ！", 13},
        {555, 8, "您收到一个魔法动作！ (飞吻) ！", 10},
    };
    std::int16_t serial = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new serial for each case keeps the queued copies apart, so the link's address can be
        // matched with the right one.
        Receive(MSG_ACTION, Wire(Picked(++serial, 101, c.sender, c.receiver)));
        const ChatLine& line = LastLine();
        EXPECT_EQ(Gbk(line.text), c.line);
        EXPECT_EQ(line.linkStart, c.linkStart);
        // The link has the same six characters in all the cases; just its start moves with the
        // length of the wording before it.
        EXPECT_EQ(line.linkEnd, c.linkStart + 6);
        EXPECT_EQ(line.value,
                  reinterpret_cast<std::uintptr_t>(Actions().FindQueuedRequest(serial, 0, 101)));
    }
    // An unknown sender or receiver changes the wording but does not stop the show.
    EXPECT_EQ(starter.Started().size(), std::size(cases));
}

TEST_F(TableActions, AFailedSendIsOneRedLineByItsResult) {
    // Results 2 and -1 share the general text, which is used for numbers without one of their own.
    const std::pair<std::int32_t, const char*> cases[] = {
        {1, "魔法动作发送失败，可能您不是会员或者泡点不够！"},
        {3, "发送频率太高,魔法动作发送失败！"},
        {4, "发送频率太高,超出本局上限！"},
        {7, "本游戏不支持魔法动作！"},
        {2, "魔法动作发送失败！"},
        {-1, "魔法动作发送失败！"},
    };
    for (const auto& [result, text] : cases) {
        Bytes body(20, 0);
        // The result sits in bytes 16 to 19, high byte first. Going through an unsigned value
        // makes -1 four bytes of 0xFF.
        for (int i = 0; i < 4; ++i)
            body[16 + i] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(result) >> (24 - 8 * i));
        Receive(MSG_ACTION_RESULT, body);
        EXPECT_EQ(Gbk(LastLine().text), text) << result;
        EXPECT_EQ(LastLine().kind, ChatLine::Kind::Plain);
        EXPECT_EQ(LastLine().style.rgb, 0xFF0000u) << result;
        EXPECT_TRUE(LastLine().style.bold);
    }
    const std::size_t lines = Chat().Model().Lines().size();
    // 19 bytes cut off the last byte of the result.
    Receive(MSG_ACTION_RESULT, Bytes(19, 0)); // too short: dropped
    EXPECT_EQ(Chat().Model().Lines().size(), lines);
}

TEST_F(TableActions, BadActionMessagesAreRefusedOrBounded) {
    const std::size_t lines = Chat().Model().Lines().size();
    // One byte short: dropped whole.
    Bytes shortBody = Wire(Picked(1, 101, 7, 8));
    shortBody.pop_back();
    Receive(MSG_ACTION, shortBody);
    EXPECT_EQ(Actions().QueuedCount(), 0u);
    EXPECT_EQ(Chat().Model().Lines().size(), lines);

    // Longer than its record: the record is taken, the rest left alone.
    Bytes longBody = Wire(Picked(2, 101, 7, 8, "a"));
    // The tail is filled with 0xFF so that reading past the 228 bytes of the record would show in
    // the arguments, which must end with the text a.
    longBody.resize(600, 0xFF);
    Receive(MSG_ACTION, longBody);
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0], CentredStart("kiss.swf", 200, 160, "a", 1));

    // An unterminated text and a length beyond it: the text is kept to its field, terminated,
    // and passed on as one argument; a broken GBK sequence reaches it as U+FFFD.
    Bytes unterminated = Wire(Picked(3, 101, 7, 8));
    // The text field runs from byte 28 to the end of the record, 200 bytes, and is filled without
    // leaving room for a NUL. What is kept is 199 characters and the terminator.
    std::fill(unterminated.begin() + 28, unterminated.end(), 'x');
    // Bytes 26 and 27 hold the text length, high byte first. The text was empty, so this claims
    // 0x7F00, or 32512, characters.
    unterminated[26] = 0x7F;
    Receive(MSG_ACTION, unterminated);
    ASSERT_EQ(starter.Started().size(), 2u);
    EXPECT_EQ(starter.Started()[1], CentredStart("kiss.swf", 200, 160, std::string(199, 'x'), 1));
    EXPECT_EQ(Actions().FindQueuedRequest(3, 0, 101)->textLength, 199);
    // 0x81 opens a two-byte GBK character whose second byte is absent.
    Receive(MSG_ACTION, Wire(Picked(4, 101, 7, 8, "ab\x81")));
    ASSERT_EQ(starter.Started().size(), 3u);
    // The last eight bytes are compared: #ab is three, U+FFFD in UTF-8 is three, and #1 is two.
    EXPECT_EQ(starter.Started()[2][1].substr(starter.Started()[2][1].size() - 8),
              "#ab\xEF\xBF\xBD#1");

    // Unknown actions, and an action whose show file is missing: queued, no line, no start.
    const std::size_t before = Chat().Model().Lines().size();
    // 999 is not in the catalogue at all, while 103 is listed there but its show file does not
    // exist.
    for (const ActionRequest& silent : {Picked(5, 999, 7, 8), Picked(6, 103, 7, 8)})
        Receive(MSG_ACTION, Wire(silent));
    // Queued are the serials 2 to 6. Queuing comes before the catalogue and the show file have
    // their say.
    EXPECT_EQ(Actions().QueuedCount(), 5u) << "all but the short one";
    EXPECT_EQ(starter.Started().size(), 3u);
    EXPECT_EQ(Chat().Model().Lines().size(), before + 1) << "the known one still has its line";

    // A chosen request that is no queued copy is not read; a null one does nothing.
    const ActionRequest stranger = Picked(2, 101, 7, 8, "a");
    View().SendMessage(WM_ACTIONCHOSEN, reinterpret_cast<WPARAM>(&stranger));
    View().SendMessage(WM_ACTIONCHOSEN, 0);
    EXPECT_EQ(starter.Started().size(), 3u);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(TableActions, WithoutTheShowProgramEveryPlayShowsTheBoxAndStartsNothing) {
    // Removed after the view has been made, so the box shows that the program is looked for when
    // an action is played.
    std::filesystem::remove(install.Path() + "/VorFlashShow.exe");
    const Bytes body = Wire(Picked(1, 101, 7, 8));
    Receive(MSG_ACTION, body);
    // The chat line and its link are there even though nothing could be started, and the click
    // asks for the program again, which makes the second box.
    ASSERT_TRUE(Chat().ClickLink(LastLine().serial));
    harness.PumpUntilIdle();
    EXPECT_TRUE(starter.Started().empty());
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>(2, "缺少文件无法显示动作，建议重新安装该游戏！")));
}

TEST_F(TableActions, APreviewPlaysWithoutSendingOrALine) {
    // Sending is opened first; otherwise the empty list of sends below would prove nothing about
    // the preview.
    Receive(MSG_SEQUENCES, Bytes(28, 0));
    const std::size_t lines = Chat().Model().Lines().size();
    const ActionRequest preview = Picked(9, 101, 7, 8, "试试");
    Actions().OnActionRequest(&preview);
    harness.PumpUntilIdle();
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0], CentredStart("kiss.swf", 200, 160, "试试", 1));
    EXPECT_TRUE(SentActions().empty());
    EXPECT_EQ(Chat().Model().Lines().size(), lines);
    // A preview is queued like a received action, though it leaves no line in the chat.
    EXPECT_EQ(Actions().QueuedCount(), 1u);
}

TEST_F(TableActions, ThePickerOpensAboveTheActionButtonOrBesideAnAvatar) {
    // The opener replaces the real picker window, so the test sees just the place and the target
    // that were worked out.
    CActionManager::SetBoardOpener(
        [this](CActionManager& manager, const CRect& rect, std::uint32_t target) {
            EXPECT_EQ(&manager, &Actions());
            opened.push_back({rect, target});
        });
    const CRect button(GetSkin()->m_rcActionButton);
    // An empty rectangle would make the click below miss the button and the failure hard to read.
    ASSERT_FALSE(button.IsRectEmpty());
    harness.Click(View().GetSafeHwnd(), button.CenterPoint());
    CRect screen = button;
    View().ClientToScreen(&screen);
    ASSERT_EQ(opened.size(), 1u);
    // The picker's lower right corner meets the button's upper right one, and the catalogue's 420
    // by 310 extends to the left and upwards.
    EXPECT_EQ(opened[0],
              (Opened{CRect(screen.right - 420, screen.top - 310, screen.right, screen.top), 0}));
    // From an avatar's button: below the point for the top player, above it for anyone else.
    CGameActionListion& listener = View();
    listener.ShowActionBoard(300, 400, 8);
    listener.ShowActionBoard(300, 400, 7);
    ASSERT_EQ(opened.size(), 3u);
    // From the point (300, 400) the board reaches to 300 + 420 = 720 and down to 400 + 310 = 710;
    // for player 7 its top is at 400 - 310 = 90.
    EXPECT_EQ(opened[1], (Opened{CRect(300, 400, 720, 710), 8}));
    EXPECT_EQ(opened[2], (Opened{CRect(300, 90, 720, 400), 7}));
}

TEST_F(TableActions, PickedFromThePickerAboveTheActionButtonLoopedBackAndPlayed) {
    LocalMode = 1;
    const CRect button(GetSkin()->m_rcActionButton);
    harness.Click(View().GetSafeHwnd(), button.CenterPoint());
    ASSERT_EQ(CDialogActionBoard::LiveCount(), 1);
    // The picker is reached as the active window, since opening it gives it the activation.
    auto* board = dynamic_cast<CDialogActionBoard*>(CWnd::GetActiveWindow());
    ASSERT_NE(board, nullptr);
    CRect screen = button;
    View().ClientToScreen(&screen);
    CRect placed;
    board->GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(screen.right - 420, screen.top - 310, screen.right, screen.top));
    // Everyone is the target: the flowers, without a message, go at once.
    const std::vector<std::size_t> shown = board->ShownItems();
    const auto at = std::find(shown.begin(), shown.end(), std::size_t(1));
    ASSERT_NE(at, shown.end());
    harness.Click(board->GetSafeHwnd(), board->CellRect(int(at - shown.begin())).CenterPoint());
    harness.PumpUntilIdle();
    // The picker closes itself after the choice; the teardown counts on that too.
    EXPECT_EQ(CDialogActionBoard::LiveCount(), 0);
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0], CentredStart("flower.swf", 300, 100, "", 0));
    // Found under the fixed serial, which shows that the request was made by the picker and came
    // back through the queue.
    ASSERT_NE(Actions().FindQueuedRequest(4660, 0, 102), nullptr);
    EXPECT_EQ(Actions().FindQueuedRequest(4660, 0, 102)->receiverId, 0);
    EXPECT_EQ(Gbk(LastLine().text), "甲向大家发送了一个魔法动作 (鲜花) ！");
    EXPECT_TRUE(SentActions().empty());
}

TEST_F(TableActions, WordedForAPlayerPreviewedWithoutSendingThenSentAndQueuedOnce) {
    LocalMode = 1;
    View().ShowActionBoard(300, 400, 8);
    ASSERT_EQ(CDialogActionBoard::LiveCount(), 1);
    auto* board = dynamic_cast<CDialogActionBoard*>(CWnd::GetActiveWindow());
    ASSERT_NE(board, nullptr);
    const std::vector<std::size_t> shown = board->ShownItems();
    ASSERT_FALSE(shown.empty());
    ASSERT_EQ(shown[0], 0u) << "the kiss comes first";
    const std::size_t linesBefore = Chat().Model().Lines().size();
    bool ran = false;
    // The click further down opens a modal dialog that does not return until it is closed, so the
    // steps inside it are left here beforehand, to run from the dialog's own message loop.
    harness.WhenIdle([&] {
        ran = true;
        auto* word = dynamic_cast<CDialogActionWord*>(CWnd::GetActiveWindow());
        // Inside the lambda an ASSERT leaves only the lambda, and the dialog would then stay open.
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->ReceiverId(), 8u);
        harness.Click(word->GetSafeHwnd(), CRect(GetActionSkin().m_rcPreviewButton).CenterPoint());
        EXPECT_EQ(starter.Started().size(), 1u) << "the preview plays here";
        EXPECT_TRUE(SentActions().empty());
        // Sending ends the modal loop, which lets the click that opened the dialog return.
        harness.Click(word->GetSafeHwnd(), CRect(GetActionSkin().m_rcSendButton).CenterPoint());
        EXPECT_FALSE(word->ContinueModal());
    });
    harness.Click(board->GetSafeHwnd(), board->CellRect(0).CenterPoint());
    harness.PumpUntilIdle();
    // Without this check the test could pass its later lines for the wrong reasons if no dialog
    // had opened.
    ASSERT_TRUE(ran);
    // Previewed and then looped back: played twice, queued once, one line.
    ASSERT_EQ(starter.Started().size(), 2u);
    EXPECT_EQ(starter.Started()[1], starter.Started()[0]);
    // The catalogue's default tip has %s in it, replaced here by the sender's nickname.
    EXPECT_NE(starter.Started()[1][1].find(GbkToUtf8("#甲 送你一个吻#")), std::string::npos)
        << starter.Started()[1][1];
    // The preview and the looped-back request agree in serial, category and action, so they share
    // one queue entry.
    EXPECT_EQ(Actions().QueuedCount(), 1u);
    EXPECT_EQ(Chat().Model().Lines().size(), linesBefore + 1);
    EXPECT_EQ(Gbk(LastLine().text), "甲向乙发送了一个魔法动作 (飞吻) ！");
}

} // namespace
