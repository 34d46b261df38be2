// The frame's connection code headless: a socket-control double that notes every call, server
// frames fed in as its data events, the manual clock for the three timers.
#include "GameMessageWindow.h"
#include "MainWindowFixture.h"
#include "app/HostSettings.h"
#include "protocol/SequenceCounters.h"
#include "social/BaseChatView.h"
#include "window/DialogInformation.h"
#include "window/DialogVerify.h"
#include "window/GameCloseDialog.h"

#include <cstdio>

namespace {

// Notes each call as one line; Connect answers as told.
class SocketDouble final : public ISocketControl {
public:
    SocketDouble(ISocketControlEvents& events, std::vector<std::string>& calls)
        : events(events), m_calls(calls) {}
    void Reset() override { m_calls.push_back("Reset"); }
    bool Connect(const std::string& host, std::int32_t port) override {
        m_calls.push_back("Connect " + host + " " + std::to_string(port));
        return !host.empty();
    }
    std::int16_t Send(const BYTE* data, std::int16_t length) override {
        const int type = static_cast<std::int16_t>((data[0] << 8) | data[1]);
        m_calls.push_back("Send " + std::to_string(type));
        sentBodies.emplace_back(data + 32, data + length - 17);
        return length;
    }
    void SetProxy(std::int16_t kind, const std::string& host, std::int32_t port) override {
        m_calls.push_back("SetProxy " + std::to_string(kind) + " " + host + " " +
                          std::to_string(port));
    }
    void SetProxyWithCredentials(std::int16_t kind, const std::string& host, std::int32_t port,
                                 const std::string& user, const std::string& password) override {
        m_calls.push_back("SetProxyWithCredentials " + std::to_string(kind) + " " + host + " " +
                          std::to_string(port) + " [" + user + "] [" + password + "]");
    }
    bool ReadBytes(std::int32_t count) override {
        m_calls.push_back("Read " + std::to_string(count));
        return true;
    }

    ISocketControlEvents& events;
    std::vector<std::vector<std::uint8_t>> sentBodies;

private:
    std::vector<std::string>& m_calls;
};

// The server's header for a body of `length` bytes; a spoilt digest when asked.
std::vector<std::uint8_t> ServerHeader(std::uint16_t type, std::int32_t length,
                                       bool badDigest = false) {
    std::array<std::uint8_t, MessageHeaderSize> bytes{};
    bytes[0] = static_cast<std::uint8_t>(type >> 8);
    bytes[1] = static_cast<std::uint8_t>(type);
    const auto u = static_cast<std::uint32_t>(length);
    bytes[4] = static_cast<std::uint8_t>(u >> 24);
    bytes[5] = static_cast<std::uint8_t>(u >> 16);
    bytes[6] = static_cast<std::uint8_t>(u >> 8);
    bytes[7] = static_cast<std::uint8_t>(u);
    bytes[11] = 7; // the server's own sequence
    const MD5Digest digest = ComputeHeaderDigest(bytes);
    std::copy(digest.begin(), digest.end(), bytes.begin() + 12);
    if (badDigest)
        bytes[12] ^= 0xFF;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

struct ChatLine {
    std::string text;
    std::uint32_t colour;
    bool operator==(const ChatLine&) const = default;
};

// Boxes that stay "open" while a step runs, as a modal box lets timers fire meanwhile.
class BoxesWithStep final : public IMessageBoxService {
public:
    BoxesWithStep() { SetMessageBoxService(this); }
    ~BoxesWithStep() override { SetMessageBoxService(nullptr); }
    int Show(HWND, const std::string& text, const std::string&, UINT) override {
        texts.push_back(text);
        if (whileOpen)
            whileOpen();
        return IDOK;
    }
    std::vector<std::string> texts;
    std::function<void()> whileOpen;
};

constexpr const char* failLine = "没能成功连上游戏服务器！！";
constexpr const char* retryLine = "正在断线重连，请稍后……";
constexpr std::uint32_t myId = 10;

class ConnectionTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ResetHostSettings();
        ResetSequences();
        SetSocketControlFactory([this](ISocketControlEvents& events) {
            auto control = std::make_unique<SocketDouble>(events, calls);
            socket = control.get();
            return control;
        });
        MainViewPaneMakers makers;
        makers.chatView = [](CWnd* mainView) -> std::unique_ptr<CWnd> {
            auto view = std::make_unique<CBaseChatView>();
            if (!view->Create(mainView))
                return nullptr;
            return view;
        };
        makers.asChatView = [](CWnd* window) { return dynamic_cast<CBaseChatView*>(window); };
        makers.addLine = [this](CBaseChatView*, const ChatFontInfo& font, const char* text) {
            EXPECT_EQ(font.styles[0], 1);
            EXPECT_EQ(font.styles[1], 1);
            chat.push_back({text, font.colour});
        };
        CMainView::SetPaneMakers(std::move(makers));
        ConnectSettings.serverAddress = "127.0.0.1";
        ConnectSettings.serverPort = 4000;
        LocalMode = 0;
        DeskNo = 12;
        ServiceType = 3;
        GameType = 5;
        SubType = 1;
        AddPlayer(myId, 1, "我自己", "me", ROLE_PLAYER, 2);
        AddPlayer(3, 0, "对手", "rival");
        Players().SetMyId(myId);
    }
    void TearDown() override {
        m_frame.reset();
        CMainView::SetPaneMakers({});
        SetSocketControlFactory(nullptr);
        ResetHostSettings();
        ResetSequences();
        MainWindowTest::TearDown();
    }

    // The frame with its control; its receivers get a probe at the end of the list.
    void Open() {
        m_frame = std::make_unique<CMainFrame>();
        m_app.m_pMainWnd = m_frame.get();
        ASSERT_TRUE(m_frame->LoadFrame("Lanvik军旗!"));
        m_frame->ActivateFrame();
        ASSERT_NE(socket, nullptr);
        ASSERT_TRUE(m_probe.Open());
        m_frame->AddReceiver(m_probe.GetSafeHwnd());
        m_harness.PumpUntilIdle();
    }
    // Connected and logged in, the calls so far forgotten.
    void OpenLoggedIn() {
        Open();
        m_frame->ConnectGameServer();
        socket->events.OnSockConnect(1);
        m_harness.PumpUntilIdle();
        calls.clear();
        chat.clear();
    }

    void Feed(const std::vector<std::uint8_t>& bytes) {
        socket->events.OnSockReceive(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        m_harness.PumpUntilIdle();
    }
    // One server message, header then body.
    void Receive(std::uint16_t type, const std::vector<std::uint8_t>& body) {
        Feed(ServerHeader(type, static_cast<std::int32_t>(body.size())));
        if (!body.empty())
            Feed(body);
    }
    std::vector<std::int16_t> SeenTypes() const {
        std::vector<std::int16_t> types;
        for (const SeenMessage& message : m_seen)
            types.push_back(message.type);
        return types;
    }
    std::vector<std::string> ChatTexts() const {
        std::vector<std::string> texts;
        for (const ChatLine& line : chat)
            texts.push_back(line.text);
        return texts;
    }
    // Closes the modal box or notice open now, noting its text.
    void CloseDialogWhenIdle(std::vector<std::string>* texts) {
        m_harness.WhenIdle([this, texts] {
            auto* dialog = dynamic_cast<CSkinnedDialog*>(CWnd::GetActiveWindow());
            ASSERT_NE(dialog, nullptr);
            texts->push_back(dialog->GetText());
            dialog->EndDialog(IDOK);
        });
    }

    // Runs `step` inside the modal box, notice or confirmation that opens next, then closes it.
    void WhileTheNextDialogIsOpen(std::function<void()> step) {
        m_dialogStep = step;
        m_stepBoxes.whileOpen = step;
    }
    void ArmDialogCloser() {
        m_harness.WhenIdle([this] {
            auto* dialog = dynamic_cast<CSkinnedDialog*>(CWnd::GetActiveWindow());
            ASSERT_TRUE(dialog != nullptr && dialog->IsModal());
            dialogTexts.push_back(dialog->GetText());
            if (m_dialogStep)
                m_dialogStep();
            dialog->EndDialog(IDOK);
        });
    }

    std::vector<std::string> calls;
    std::vector<std::string> dialogTexts;
    std::function<void()> m_dialogStep;
    BoxesWithStep m_stepBoxes;
    std::vector<ChatLine> chat;
    SocketDouble* socket = nullptr;
    std::vector<SeenMessage> m_seen;
    GameMessageWindow m_probe{&m_seen};
};

// --- The connect ---------------------------------------------------------------------------

struct ProxyCase {
    const char* name;
    std::int32_t useProxy;
    std::int16_t socks4;
    std::int32_t authentication;
    std::vector<std::string> calls;
};

class ProxyTable : public ConnectionTest, public ::testing::WithParamInterface<ProxyCase> {};

TEST_P(ProxyTable, ResetProxyAndConnectInThatOrder) {
    const ProxyCase& c = GetParam();
    ConnectSettings.useProxy = c.useProxy;
    ConnectSettings.socks4 = c.socks4;
    ConnectSettings.proxyAuthentication = c.authentication;
    ConnectSettings.proxyAddress = "proxy";
    // Ports come from the host as 16-bit numbers: 40000 arrives as -25536.
    ConnectSettings.proxyPort = static_cast<std::int16_t>(40000);
    ConnectSettings.serverPort = static_cast<std::int16_t>(50000);
    ConnectSettings.proxyUser = "u";
    ConnectSettings.proxyPassword = "p";
    Open();
    calls.clear();
    m_frame->ConnectGameServer();
    EXPECT_EQ(calls, c.calls);
}

const std::string connect = "Connect 127.0.0.1 50000";
INSTANTIATE_TEST_SUITE_P(
    Connection, ProxyTable,
    ::testing::Values(
        ProxyCase{"Direct", 0, 1, 1, {"Reset", connect}},
        ProxyCase{"Socks4", 1, 0, 1, {"Reset", "SetProxy 1 proxy 40000", connect}},
        ProxyCase{
            "Socks5", 1, 1, 0, {"Reset", "SetProxyWithCredentials 2 proxy 40000 [] []", connect}},
        ProxyCase{"Socks5WithPassword",
                  7,
                  1,
                  1,
                  {"Reset", "SetProxyWithCredentials 3 proxy 40000 [u] [p]", connect}},
        ProxyCase{"Http", 1, 2, 0, {"Reset", "SetProxy 4 proxy 40000", connect}},
        ProxyCase{"HttpWithPassword",
                  1,
                  -1,
                  1,
                  {"Reset", "SetProxyWithCredentials 4 proxy 40000 [u] [p]", connect}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, ConnectedFrameLogsInAndReadsAHeader) {
    Open();
    Reconnecting = 1;
    m_frame->ConnectGameServer();
    socket->events.OnSockConnect(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "Connect 127.0.0.1 4000", "Send 3001",
                                               "Read 32"}));
    const LoginBody login{static_cast<std::int32_t>(myId), 12, 1, 2, 3, 5, 1};
    EXPECT_EQ(socket->sentBodies.back(), WireOf(login));
    EXPECT_EQ(Reconnecting, 0);
    EXPECT_TRUE(CCommunicationLayer::Instance()->IsConnected());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(ConnectionTest, LocalModeConnectsNothing) {
    LocalMode = 1;
    Open();
    calls.clear();
    m_frame->ConnectGameServer();
    m_harness.Advance(600000);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(chat.empty());
}

TEST_F(ConnectionTest, WithoutTheUsersOwnRecordNoLoginAndTheTableEnds) {
    Players().SetMyId(99);
    Open();
    m_frame->ConnectGameServer();
    socket->events.OnSockConnect(1);
    EXPECT_EQ(m_stepBoxes.texts, (std::vector<std::string>{"无法获得用户号！"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Send 3001"), 0);
    EXPECT_TRUE(m_frame->IsCloseAllowed());
}

// --- Receiving -----------------------------------------------------------------------------

TEST_F(ConnectionTest, BodilessCatchUpMarksAreBroadcastOthersDropped) {
    OpenLoggedIn();
    Feed(ServerHeader(MSG_CATCHUP_BEGIN, 0));
    EXPECT_EQ(CatchUpMode, 2);
    Feed(ServerHeader(MSG_KEEPALIVE, 0));
    Feed(ServerHeader(MSG_CATCHUP_END, 0));
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 32", "Read 32", "Read 32"}));
    EXPECT_EQ(SeenTypes(), (std::vector<std::int16_t>{MSG_CATCHUP_BEGIN, MSG_CATCHUP_END}));
    EXPECT_EQ(m_seen[0].length, 0);
    EXPECT_TRUE(m_seen[0].body.empty());
    EXPECT_EQ(m_frame->ReceivePhase(), 1);
}

TEST_F(ConnectionTest, BodiesAreReadAfterTheirHeaderAndBroadcast) {
    OpenLoggedIn();
    const std::vector<std::uint8_t> body{1, 2, 3, 4, 5};
    Feed(ServerHeader(650, 5));
    EXPECT_EQ(m_frame->ReceivePhase(), 0);
    Feed(body);
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 5", "Read 32"}));
    ASSERT_EQ(SeenTypes(), (std::vector<std::int16_t>{650}));
    EXPECT_EQ(m_seen[0].body, body);
    EXPECT_EQ(m_frame->ReceivePhase(), 1);

    // The early chat reaches the windows as chat, with the same body.
    Receive(MSG_CHAT_EARLY, {9, 8, 7});
    ASSERT_EQ(m_seen.size(), 2u);
    EXPECT_EQ(m_seen[1].type, MSG_CHAT);
    EXPECT_EQ(m_seen[1].body, (std::vector<std::uint8_t>{9, 8, 7}));
}

TEST_F(ConnectionTest, MovesOfACatchUpAreCountedUpToTheMaximum) {
    OpenLoggedIn();
    // Counted at their headers, before the board has handled any of them.
    const auto header = ServerHeader(MSG_MOVE, 8);
    const std::vector<std::uint8_t> body(8, 0);
    const auto move = [&] {
        socket->events.OnSockReceive(header.data(), 32);
        socket->events.OnSockReceive(body.data(), 8);
    };
    move();
    EXPECT_EQ(PendingMoves, 0); // not catching up
    PendingMoves = 5;
    Feed(ServerHeader(MSG_CATCHUP_BEGIN, 0));
    EXPECT_EQ(PendingMoves, 0);
    move();
    move();
    EXPECT_EQ(PendingMoves, 2);
    PendingMoves = std::numeric_limits<std::int16_t>::max();
    move();
    EXPECT_EQ(PendingMoves, std::numeric_limits<std::int16_t>::max());
}

TEST_F(ConnectionTest, ABadDigestIsShownWithTypeAndLengthAndTheMessageStillHandled) {
    OpenLoggedIn();
    Feed(ServerHeader(650, 2, true));
    Feed({4, 2});
    EXPECT_EQ(m_stepBoxes.texts, (std::vector<std::string>{"信息传输错误！type=650,length=2\n"}));
    EXPECT_EQ(SeenTypes(), (std::vector<std::int16_t>{650}));
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 2", "Read 32"}));
}

// A frame that cannot be framed breaks the connection as the watchdog would.
struct BrokenCase {
    const char* name;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> body; // fed after the header when not empty
};

class BrokenStream : public ConnectionTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenStream, ResetsAndReconnectsInTheHeaderPhase) {
    const BrokenCase& c = GetParam();
    OpenLoggedIn();
    Feed(c.header);
    if (!c.body.empty())
        Feed(c.body);
    std::vector<std::string> expected;
    if (!c.body.empty())
        expected.push_back("Read 8");
    expected.insert(expected.end(), {"Reset", "Reset", "Connect 127.0.0.1 4000"});
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(m_seen.empty());
    EXPECT_EQ(ChatTexts(), (std::vector<std::string>{retryLine}));
    EXPECT_EQ(Reconnecting, 1);
    EXPECT_EQ(m_frame->ReceivePhase(), 1);
    EXPECT_EQ(m_frame->RetryCount(), 1);
}

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Connection, BrokenStream,
    ::testing::Values(BrokenCase{"NegativeLength", ServerHeader(650, -1), {}},
                      BrokenCase{"LengthAboveTheLimit", ServerHeader(650, (1 << 20) + 1), {}},
                      BrokenCase{"ShortHeader", Cut(ServerHeader(650, 8), 31), {}},
                      BrokenCase{"ShortBody", ServerHeader(650, 8), {1, 2, 3}},
                      BrokenCase{"LongBody", ServerHeader(650, 8), std::vector<std::uint8_t>(9)}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Table-level messages ------------------------------------------------------------------

template <class Record> std::vector<std::uint8_t> Body(const Record& record) {
    return WireOf(record);
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
}

// The server's records that the client only reads, in their wire form.
std::vector<std::uint8_t> LoginResult(std::int16_t result, std::int32_t userId) {
    std::vector<std::uint8_t> bytes(12, 0);
    bytes[3] = static_cast<std::uint8_t>(result);
    PutInt32(bytes, 8, userId);
    return bytes;
}
std::vector<std::uint8_t> QuitWarning(std::int32_t userId) {
    std::vector<std::uint8_t> bytes(12, 0);
    PutInt32(bytes, 4, userId);
    return bytes;
}

struct TableCase {
    const char* name;
    std::uint16_t type;
    std::vector<std::uint8_t> body;
    bool modalDialog;               // a notice or confirmation opens
    std::vector<std::string> texts; // of boxes and dialogs, in order
    std::vector<std::int16_t> seen; // broadcast
    bool ends;
    bool readsOn;
    std::int16_t role = ROLE_PLAYER;
    std::int16_t gameState = 2;
};

class TableMessages : public ConnectionTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(TableMessages, EndBroadcastTextsAndRole) {
    const TableCase& c = GetParam();
    OpenLoggedIn();
    GameState = 2;
    // Whatever the timers would do while a box or notice is open happens now.
    std::size_t resetsWhileOpen = 0;
    WhileTheNextDialogIsOpen([&] {
        m_harness.Advance(200000);
        resetsWhileOpen = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), "Reset"));
    });
    if (c.modalDialog)
        ArmDialogCloser();
    Receive(c.type, c.body);
    std::vector<std::string> texts = m_stepBoxes.texts;
    texts.insert(texts.end(), dialogTexts.begin(), dialogTexts.end());
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(SeenTypes(), c.seen);
    EXPECT_EQ(m_frame->IsCloseAllowed(), c.ends);
    EXPECT_EQ(calls.size() >= 2 && calls[1] == "Read 32", c.readsOn)
        << ::testing::PrintToString(calls);
    EXPECT_EQ(PlayerRole, c.role);
    EXPECT_EQ(GameState, c.gameState);
    if (c.ends) {
        // The table's end leaves no timer to reconnect with, neither under its box nor after.
        EXPECT_EQ(resetsWhileOpen, 0u);
        m_harness.Advance(600000);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "Reset"), 0);
    }
}

const std::int32_t me = static_cast<std::int32_t>(myId);
const std::vector<std::int16_t> none;

INSTANTIATE_TEST_SUITE_P(Connection, TableMessages,
                         ::testing::Values(TableCase{"LeaveForced",
                                                     MSG_LEAVE,
                                                     Body(UserStatusBody{3, 0, 1}),
                                                     true,
                                                     {"用户“rival”强行退出,游戏结束!"},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"LeaveDisbanded",
                                                     MSG_LEAVE,
                                                     Body(UserStatusBody{3, 0, 6}),
                                                     true,
                                                     {"本局游戏被解散，游戏结束!"},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"LeaveReason3",
                                                     MSG_LEAVE,
                                                     Body(UserStatusBody{me, 1, 3}),
                                                     true,
                                                     {"游戏结束！"},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"LeaveReason99",
                                                     MSG_LEAVE,
                                                     Body(UserStatusBody{me, 1, 99}),
                                                     true,
                                                     {"游戏结束！"},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"LeaveOfSomeoneUnknown",
                                                     MSG_LEAVE,
                                                     Body(UserStatusBody{77, 1, 1}),
                                                     false,
                                                     {},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"Kicked",
                                                     MSG_KICKED,
                                                     {0},
                                                     false,
                                                     {"你的账号已经在别处登陆了,关闭游戏"},
                                                     none,
                                                     true,
                                                     false,
                                                     ROLE_PLAYER,
                                                     4},
                                           TableCase{"LoginRefused",
                                                     MSG_LOGIN_RESULT,
                                                     LoginResult(0, me),
                                                     true,
                                                     {"用户\"我自己\"连接失败，游戏结束！"},
                                                     none,
                                                     true,
                                                     false},
                                           TableCase{"LoginAccepted",
                                                     MSG_LOGIN_RESULT,
                                                     LoginResult(1, me),
                                                     false,
                                                     {},
                                                     {MSG_LOGIN_RESULT},
                                                     false,
                                                     true},
                                           TableCase{"EntryRefused",
                                                     MSG_USER_ENTER,
                                                     Body(UserStatusBody{me, 2, 1}),
                                                     false,
                                                     {},
                                                     none,
                                                     true,
                                                     false},
                                           TableCase{"EnteredAsPlayer",
                                                     MSG_USER_ENTER,
                                                     Body(UserStatusBody{me, 0, 2}),
                                                     false,
                                                     {},
                                                     {MSG_USER_ENTER},
                                                     false,
                                                     true,
                                                     ROLE_PLAYER},
                                           TableCase{"EnteredAsWatcher",
                                                     MSG_USER_ENTER,
                                                     Body(UserStatusBody{me, 0, 3}),
                                                     false,
                                                     {},
                                                     {MSG_USER_ENTER},
                                                     false,
                                                     true,
                                                     ROLE_WATCHER},
                                           TableCase{"SomeoneElseEntered",
                                                     MSG_USER_ENTER,
                                                     Body(UserStatusBody{3, 1, 3}),
                                                     false,
                                                     {},
                                                     {MSG_USER_ENTER},
                                                     false,
                                                     true},
                                           TableCase{"UserLeft",
                                                     MSG_USER_LEAVE,
                                                     Body(UserLeaveBody{me, 1, -1, 0}),
                                                     false,
                                                     {},
                                                     {MSG_USER_LEAVE},
                                                     true,
                                                     false},
                                           TableCase{"SomeoneElseLeft",
                                                     MSG_USER_LEAVE,
                                                     Body(UserLeaveBody{3, 0, -1, 0}),
                                                     false,
                                                     {},
                                                     {MSG_USER_LEAVE},
                                                     false,
                                                     true},
                                           TableCase{"QuitWarningToMe",
                                                     MSG_QUIT_WARNING,
                                                     QuitWarning(me),
                                                     true,
                                                     {"请不要中途退出，下玩这把好吧！"},
                                                     {MSG_QUIT_WARNING},
                                                     false,
                                                     true},
                                           TableCase{"QuitWarningToSomeoneElse",
                                                     MSG_QUIT_WARNING,
                                                     QuitWarning(3),
                                                     false,
                                                     {},
                                                     {MSG_QUIT_WARNING},
                                                     false,
                                                     true},
                                           TableCase{"PersonList",
                                                     MSG_PERSON_LIST,
                                                     std::vector<std::uint8_t>(40),
                                                     false,
                                                     {},
                                                     {MSG_PERSON_LIST},
                                                     false,
                                                     true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectionTest, SequencesAreTakenInAndAnsweredByOneKeepAlive) {
    OpenLoggedIn();
    std::vector<std::uint8_t> body(28, 0);
    PutInt32(body, 8, 60);  // comm
    PutInt32(body, 16, 40); // client
    PutInt32(body, 24, 50); // server
    Receive(MSG_SEQUENCES, body);
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 28", "Send 3011", "Read 32"}));
    EXPECT_EQ(SequencesReceived, 1);
    EXPECT_EQ(SeenTypes(), (std::vector<std::int16_t>{MSG_SEQUENCES}));
}

TEST_F(ConnectionTest, QuitRequestOfAnotherSeatOpensTheAnswerDialog) {
    OpenLoggedIn();
    Receive(MSG_QUIT_REQUEST, Body(UserStatusBody{1, 1, 0})); // the user's own seat
    EXPECT_EQ(CWnd::FindWindow(nullptr, "退出应答"), nullptr);
    Receive(MSG_QUIT_REQUEST, Body(UserStatusBody{3, 0, 0}));
    auto* dialog = dynamic_cast<CGameCloseDialog*>(CWnd::FindWindow(nullptr, "退出应答"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsRequestMode());
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_EQ(dialog->m_nRequesterSeat, 0);
    EXPECT_EQ(dialog->GetText(), "对方请求退出，你同意么？");
    EXPECT_EQ(SeenTypes(), (std::vector<std::int16_t>{MSG_QUIT_REQUEST, MSG_QUIT_REQUEST}));
    dialog->DestroyWindow();
}

// --- The ladders ---------------------------------------------------------------------------

class FailingConnects : public ConnectionTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FailingConnects, ThreeLinesOfEachKindThenTheEndWithoutABox) {
    const bool refusedAtOnce = GetParam();
    if (refusedAtOnce)
        ConnectSettings.serverAddress.clear(); // the control refuses the call itself
    Open();
    m_frame->ConnectGameServer();
    const auto fail = [&] {
        if (!refusedAtOnce)
            socket->events.OnSockConnect(0);
        m_harness.PumpUntilIdle();
    };
    fail();
    for (int expiry = 1; expiry <= 2; ++expiry) {
        m_harness.Advance(5000);
        EXPECT_EQ(m_frame->RetryCount(), expiry);
        fail();
        EXPECT_EQ(Reconnecting, 1);
    }
    EXPECT_FALSE(m_frame->IsCloseAllowed());
    m_harness.Advance(5000);
    fail();
    EXPECT_EQ(ChatTexts(), (std::vector<std::string>{failLine, retryLine, failLine, retryLine,
                                                     failLine, retryLine}));
    for (const ChatLine& line : chat)
        EXPECT_EQ(line.colour, 255u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Reset"), 1 + 3 * 2);
    EXPECT_TRUE(m_stepBoxes.texts.empty());
    EXPECT_TRUE(m_frame->IsCloseAllowed());
    EXPECT_EQ(GameState, 3);
    EXPECT_FALSE(WindowOpen());
}

INSTANTIATE_TEST_SUITE_P(Connection, FailingConnects, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "RefusedAtOnce" : "Failed"; });

TEST_F(ConnectionTest, SilenceReconnectsWithFreshCountersAndTheLine) {
    OpenLoggedIn();
    Receive(MSG_LOGIN_RESULT, LoginResult(1, me));
    SequencesReceived = 1;
    calls.clear();
    m_harness.Advance(44999);
    EXPECT_EQ(calls, (std::vector<std::string>{"Send 3011"})); // the keep-alive at 30 s
    m_harness.Advance(1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Send 3011", "Reset", "Reset", "Connect 127.0.0.1 4000"}));
    EXPECT_EQ(ChatTexts(), (std::vector<std::string>{retryLine}));
    EXPECT_EQ(SequencesReceived, 0);
    EXPECT_EQ(Reconnecting, 1);
    socket->events.OnSockConnect(1);
    EXPECT_EQ(Reconnecting, 0);
    // Answered again: the count starts over, so three more silences are needed to end.
    Receive(MSG_LOGIN_RESULT, LoginResult(1, me));
    EXPECT_EQ(m_frame->RetryCount(), 0);
    EXPECT_FALSE(m_frame->IsCloseAllowed());
}

TEST_F(ConnectionTest, AcceptedButNeverAnsweredEndsWithTheBoxAtTheThirdTimeOut) {
    Open();
    m_frame->ConnectGameServer();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        socket->events.OnSockConnect(1);
        EXPECT_FALSE(m_frame->IsCloseAllowed());
        m_harness.Advance(150000);
        EXPECT_EQ(Reconnecting, 1);
    }
    EXPECT_EQ(m_stepBoxes.texts, (std::vector<std::string>{"不能连接服务器，游戏结束"}));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Send 3001"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Connect 127.0.0.1 4000"), 4);
    EXPECT_TRUE(m_frame->IsCloseAllowed());
    EXPECT_EQ(GameState, 3);
    EXPECT_TRUE(chat.empty());
}

TEST_F(ConnectionTest, AReconnectWithABodyPendingStartsInTheHeaderPhase) {
    OpenLoggedIn();
    Feed(ServerHeader(650, 6));
    ASSERT_EQ(m_frame->ReceivePhase(), 0);
    m_harness.Advance(45000);
    EXPECT_EQ(m_frame->ReceivePhase(), 1);
    socket->events.OnSockConnect(1);
    calls.clear();
    Receive(MSG_CATCHUP_BEGIN, {});
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 32"}));
    EXPECT_EQ(SeenTypes(), (std::vector<std::int16_t>{MSG_CATCHUP_BEGIN}));
}

TEST_F(ConnectionTest, AReconnectUnderAnOpenNoticeIsNotUndoneWhenItCloses) {
    OpenLoggedIn();
    WhileTheNextDialogIsOpen([&] {
        calls.clear();
        m_harness.Advance(45000); // the watchdog fires under the notice
        socket->events.OnSockConnect(1);
        m_harness.PumpUntilIdle();
    });
    ArmDialogCloser();
    Receive(MSG_QUIT_WARNING, QuitWarning(me));
    EXPECT_EQ(dialogTexts, (std::vector<std::string>{"请不要中途退出，下玩这把好吧！"}));
    // The new connection's header read is the last thing asked for; nothing follows the close.
    EXPECT_EQ(calls, (std::vector<std::string>{"Reset", "Reset", "Connect 127.0.0.1 4000",
                                               "Send 3001", "Read 32"}));
    EXPECT_EQ(m_frame->ReceivePhase(), 1);
    EXPECT_EQ(Reconnecting, 0);
    calls.clear();
    Receive(650, {1, 2});
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 2", "Read 32"}));
}

TEST_F(ConnectionTest, ADigestBoxNeverOpensUnderAnother) {
    OpenLoggedIn();
    // A second bad header arrives while the first box is open.
    const auto second = ServerHeader(651, 0, true);
    WhileTheNextDialogIsOpen([&] {
        m_stepBoxes.whileOpen = nullptr;
        socket->events.OnSockReceive(second.data(), 32);
    });
    Feed(ServerHeader(650, 0, true));
    EXPECT_EQ(m_stepBoxes.texts, (std::vector<std::string>{"信息传输错误！type=650,length=0\n"}));
    EXPECT_EQ(calls, (std::vector<std::string>{"Read 32", "Read 32"}));
}

} // namespace
