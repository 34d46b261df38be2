/*
 * Drives the start-game object as a hall does, through calls on a headless bus, and checks the
 * shared words, application fields and window calls that result. A test asks the class factory for
 * an object and then invokes methods on the returned path under a client's bus name; releases and
 * disconnects by that name decide how long the object lives. Results land in process-wide state,
 * which the fixture resets around each test. Time is read from the harness's clock, so countdowns
 * and the idle exit can be checked to the millisecond.
 */
#include "HostTestSupport.h"

#include "app/ExeModule.h"
#include "app/HostSettings.h"
#include "app/StartGame.h"
#include "app/StartGameServer.h"
#include "app/TavironApp.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/bus/HeadlessBus.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Values = std::vector<BusValue>;

class HostObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared words, host settings and player manager outlive a test, so each test starts
        // by clearing what an earlier one left.
        ResetSharedWords();
        ResetHostSettings();
        CSingletonGameParas::releasePlayerManager();
        // Installed before the server starts, so a window is in place for the first call that
        // needs one.
        InstallHostWindow(&m_window);
        m_server = std::make_unique<StartGameServer>(m_bus);
        ASSERT_TRUE(m_server->Start());
    }
    void TearDown() override {
        // The server goes first, while the window and the module its objects use are still there;
        // only then are those two taken down.
        m_server.reset();
        InstallHostWindow(nullptr);
        ExeModule().Term();
        CSingletonGameParas::releasePlayerManager();
    }

    // Returns the new object's bus path, which belongs to the given client. On an error reply it
    // records the failure and returns an empty string, as std::get on the missing value would
    // throw and hide the error text.
    std::string Create(const std::string& client = ":1.10") {
        const BusReply reply =
            m_bus.Call(client, kStartGameFactoryPath, kClassFactoryInterface, "CreateInstance");
        EXPECT_FALSE(reply.IsError()) << reply.errorText;
        return reply.IsError() ? std::string() : std::get<BusObjectPath>(reply.values.at(0)).path;
    }
    BusReply Invoke(const std::string& path, const std::string& member, Values arguments = {},
                    const std::string& client = ":1.10") {
        return m_bus.Call(client, path, kStartGameInterface, member, std::move(arguments));
    }
    BusReply Release(const std::string& path, const std::string& client = ":1.10") {
        return m_bus.Call(client, path, kUnknownInterface, "Release");
    }
    // Asks for the manager on each call and keeps no pointer, because SetUp and TearDown release
    // it.
    PlayerRecord* Me() const { return CSingletonGameParas::getPlayerManager()->GetMe(); }

    // Members are destroyed in reverse order, so the harness, declared first, outlasts the bus,
    // the application and the server.
    HeadlessWindowHarness m_harness;
    HeadlessBus m_bus;
    CTavironApp m_app;
    RecordingHostWindow m_window;
    std::unique_ptr<StartGameServer> m_server;
};

// ---- every method, its arguments and the state it writes

struct MethodCase {
    const char* title;
    const char* member;
    Values arguments;
    // Receives the application and the window because they belong to the fixture; the shared words
    // and ConnectSettings are global and are read directly.
    std::function<void(const CTavironApp&, const RecordingHostWindow&)> check;
};

// Each table entry runs between its own SetUp and TearDown, so a value left by one method cannot
// satisfy the check of the next. The test framework makes its own calls around the whole test as
// well, so SetUp runs twice in a row at the start and TearDown twice at the end; both have to bear
// that.
TEST_F(HostObjectTest, EveryMethodWritesItsStateAndSucceeds) {
    const std::string full99(99, 'h');
    // Fills a 100-byte text to its last byte, without a NUL.
    const BusBytes unterminated(100, 'u');
    std::vector<MethodCase> cases = {
        {"seat count",
         "SetSeatNum",
         {std::int16_t{4}},
         [](auto&, auto&) { EXPECT_EQ(SeatCount, 4); }},
        {"server; a port above 32767 stays negative",
         "SetGameSockIp",
         {TextBytes("10.0.0.5"), std::int16_t{-25536}},
         [](auto&, auto&) {
             EXPECT_EQ(ConnectSettings.serverAddress, "10.0.0.5");
             // Port 40000 travels as a signed 16-bit number, 40000 - 65536 = -25536, and is stored
             // with that sign.
             EXPECT_EQ(ConnectSettings.serverPort, -25536);
         }},
        {"chat server ignored",
         "SetChatSockIp",
         {TextBytes("10.9.9.9"), std::int16_t{99}},
         [](auto&, auto&) {
             // The call succeeds, yet the game server's address and port keep their reset values.
             EXPECT_EQ(ConnectSettings.serverAddress, "");
             EXPECT_EQ(ConnectSettings.serverPort, 0);
         }},
        {"room from the first level",
         "AddRoomInfo",
         {std::int16_t{7}, std::int16_t{3}, std::vector<std::int16_t>{12, 13}},
         [](auto&, auto&) {
             EXPECT_EQ(DeskNo, 7);
             // The first entry of the array is taken. The middle argument, 3, exceeds the two
             // entries sent, and the call still succeeds.
             EXPECT_EQ(RoomId, 12);
         }},
        {"no levels leave the room",
         "AddRoomInfo",
         {std::int16_t{8}, std::int16_t{0}, std::vector<std::int16_t>{}},
         [](auto&, auto&) {
             EXPECT_EQ(DeskNo, 8);
             // The desk changes even so; the room keeps the 0 of the reset.
             EXPECT_EQ(RoomId, 0);
         }},
        {"watch style 0: player",
         "SetWatchStyle",
         {std::int16_t{0}},
         [](auto&, auto&) {
             EXPECT_EQ(LocalMode, 0);
             EXPECT_EQ(PlayerRole, ROLE_PLAYER);
         }},
        {"watch style 1: watcher",
         "SetWatchStyle",
         {std::int16_t{1}},
         [](auto&, auto&) {
             EXPECT_EQ(LocalMode, 0);
             EXPECT_EQ(PlayerRole, ROLE_WATCHER);
         }},
        {"watch style 2: local play",
         "SetWatchStyle",
         {std::int16_t{2}},
         [](auto&, auto&) {
             // Style 2 is the one that turns local play on, and it leaves the user a player and
             // not a watcher.
             EXPECT_EQ(LocalMode, 1);
             EXPECT_EQ(PlayerRole, ROLE_PLAYER);
         }},
        {"watch style 3: player",
         "SetWatchStyle",
         {std::int16_t{3}},
         [](auto&, auto&) {
             EXPECT_EQ(LocalMode, 0);
             EXPECT_EQ(PlayerRole, ROLE_PLAYER);
         }},
        {"font ignored",
         "SetFontFactor",
         {TextBytes("SimSun"), std::int32_t{134}},
         [](auto&, auto&) {}},
        {"game words, term type 2 opens the pieces",
         "SetSubType",
         {std::int16_t{5}, std::int16_t{1}, std::int16_t{3}, std::int16_t{2}},
         [](auto&, auto&) {
             // The first three arguments are stored as they come. The fourth is not stored here
             // but moves HiddenPieces: 2 gives 0 and 1 gives -1.
             EXPECT_EQ(ServiceType, 5);
             EXPECT_EQ(GameType, 1);
             EXPECT_EQ(SubType, 3);
             EXPECT_EQ(HiddenPieces, 0);
         }},
        {"term type 1 hides them",
         "SetSubType",
         {std::int16_t{0}, std::int16_t{2}, std::int16_t{0}, std::int16_t{1}},
         [](auto&, auto&) { EXPECT_EQ(HiddenPieces, -1); }},
        {"term types 0 and 3 leave them",
         "SetSubType",
         {std::int16_t{0}, std::int16_t{2}, std::int16_t{0}, std::int16_t{3}},
         [](auto&, auto&) { EXPECT_EQ(HiddenPieces, -1); }},
        {"advert addresses; a full buffer keeps 99 bytes",
         "SetAdvUrl",
         {unterminated, TextBytes("http://t/")},
         [](auto&, auto&) {
             // The hundredth byte gives way to the closing NUL, so 99 characters remain.
             EXPECT_EQ(std::string(GameAdvUrl), std::string(99, 'u'));
             EXPECT_EQ(std::string(TableAdvUrl), "http://t/");
         }},
        {"proxy style",
         "SetProxyStyle",
         {std::int16_t{1}, std::int16_t{1}, std::int16_t{1}},
         [](auto&, auto&) {
             EXPECT_EQ(ConnectSettings.useProxy, 1);
             EXPECT_EQ(ConnectSettings.socks4, 1);
             EXPECT_EQ(ConnectSettings.proxyAuthentication, 1);
         }},
        {"proxy with credentials",
         "SetProxy",
         {TextBytes("127.0.0.1"), std::int16_t{1080}, std::vector<BusBytes>{TextBytes("u")},
          std::vector<BusBytes>{TextBytes("p")}},
         [](auto&, auto&) {
             EXPECT_EQ(ConnectSettings.proxyAddress, "127.0.0.1");
             EXPECT_EQ(ConnectSettings.proxyPort, 1080);
             // The user name and the password arrive as arrays, so that an empty array can stand
             // for a null pointer.
             EXPECT_EQ(ConnectSettings.proxyUser, "u");
             EXPECT_EQ(ConnectSettings.proxyPassword, "p");
         }},
        {"list head: 400 copies 316",
         "SetListHead",
         {BusBytes(500, 0x41), std::int16_t{400}},
         [](const CTavironApp& app, auto&) {
             EXPECT_EQ(app.ListHead[0], 0x41);
             // Index 315 is the last of the 316 bytes copied; the length of 400 is cut down to
             // that size.
             EXPECT_EQ(app.ListHead[315], 0x41);
         }},
        {"com info",
         "SetComInfo",
         {TextBytes("com")},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.ComInfo, "com"); }},
        {"review file",
         "SetReviewFileName",
         {TextBytes("r.jqr")},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.ReviewFileName, "r.jqr"); }},
        {"double style widened",
         "SetDoubleStyle",
         {std::int16_t{-2}},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.IsDouble, -2); }},
        {"library file",
         "SetDllFileName",
         {TextBytes("pic.dll")},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.DllFileName, "pic.dll"); }},
        {"current folder",
         "SetCurrentDirectory",
         {TextBytes("C:\\hall")},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.CurrentDirectory, "C:\\hall"); }},
        {"score per level",
         "SetLevel",
         {std::int32_t{1500}},
         [](const CTavironApp& app, auto&) { EXPECT_EQ(app.ScorePerLevel, 1500); }},
        {"level info appended",
         "AddLevelInfo",
         {TextBytes("少尉")},
         [](const CTavironApp& app, auto&) {
             EXPECT_EQ(app.LevelInfos, std::vector<std::string>{"少尉"});
         }},
        {"room info 1",
         "AddRoomInfo1",
         {std::int16_t{9}, std::int16_t{30}, std::int16_t{44}},
         [](const CTavironApp& app, auto&) {
             EXPECT_EQ(DeskNo, 9);
             EXPECT_EQ(RoomId, 44);
             // Of the three arguments, 9 is the desk, the middle one is the send time and the last
             // is the room.
             EXPECT_EQ(app.SendTime, 30);
         }},
        {"my id",
         "SetMyID",
         {std::int32_t{70001}},
         [](auto&, auto&) {
             EXPECT_EQ(CSingletonGameParas::getPlayerManager()->GetMyId(), 70001u);
         }},
        {"page and help addresses",
         "SetPageUrl",
         {TextBytes("http://p/"), TextBytes(full99)},
         [&full99](auto&, auto&) {
             EXPECT_EQ(std::string(PageUrl), "http://p/");
             EXPECT_EQ(std::string(HelpUrl), full99);
         }},
        {"instant message before any window is lost",
         "ShowInstantMessage",
         {std::int32_t{1}, std::int32_t{2}, TextBytes("hi"), std::int16_t{2}},
         [](auto&, const RecordingHostWindow& window) { EXPECT_TRUE(window.lines.empty()); }},
        {"advert line before any window is lost",
         "SetAdvMessage",
         {BusBytes(44, 0), std::int16_t{44}, TextBytes("http://a/"), TextBytes("ad")},
         [](auto&, const RecordingHostWindow& window) { EXPECT_TRUE(window.lines.empty()); }},
        {"show window",
         "ShowWindow",
         {},
         [](const CTavironApp& app, const RecordingHostWindow& window) {
             EXPECT_EQ(window.shows, 1);
             // ShowWindow also records its object in the application as the host interface.
             EXPECT_NE(app.HostInterface, nullptr);
         }},
    };
    for (MethodCase& entry : cases) {
        SCOPED_TRACE(entry.title);
        SetUp();
        // SetUp does not touch the application, which lives as long as the whole test, so the
        // fields that an earlier entry could spoil are cleared by hand.
        m_app.LevelInfos.clear();
        m_app.HostInterface = nullptr;
        // A fresh recorder is assigned into the same object, so the pointer installed by SetUp
        // stays valid.
        m_window = RecordingHostWindow{};
        const std::string path = Create();
        const BusReply reply = Invoke(path, entry.member, entry.arguments);
        EXPECT_FALSE(reply.IsError()) << reply.errorName << ": " << reply.errorText;
        // Success is a reply without values, whatever the method.
        EXPECT_TRUE(reply.values.empty());
        entry.check(m_app, m_window);
        TearDown();
    }
}

// The calls go to a single object with no reset between them, so each value checked at the end
// shows which call wrote it last.
TEST_F(HostObjectTest, SettersKeepWhatTheyWroteWhenTheHallLeavesPartsOut) {
    const std::string path = Create();
    const auto none = std::vector<BusBytes>{};
    Invoke(path, "SetProxy",
           {TextBytes("1.1.1.1"), std::int16_t{1}, std::vector<BusBytes>{TextBytes("user")},
            std::vector<BusBytes>{TextBytes("secret")}});
    // A null user name or password changes the address and port only.
    Invoke(path, "SetProxy",
           {TextBytes("2.2.2.2"), std::int16_t{2}, none, std::vector<BusBytes>{TextBytes("x")}});
    // Both arrays are empty, so the address becomes the third call's while the credentials are
    // still the first's. The password "x" of the second call was dropped because no user name came
    // with it.
    Invoke(path, "SetProxy", {TextBytes("3.3.3.3"), std::int16_t{3}, none, none});
    EXPECT_EQ(ConnectSettings.proxyAddress, "3.3.3.3");
    EXPECT_EQ(ConnectSettings.proxyPort, 3);
    EXPECT_EQ(ConnectSettings.proxyUser, "user");
    EXPECT_EQ(ConnectSettings.proxyPassword, "secret");

    Invoke(path, "SetListHead", {BusBytes(316, 0x11), std::int16_t{316}});
    Invoke(path, "SetListHead", {BusBytes(316, 0x22), std::int16_t{0}});
    Invoke(path, "SetListHead", {BusBytes(316, 0x33), std::int16_t{-5}});
    // Lengths 0 and -5 copied nothing, so the block is still all 0x11 here. Now 3 bytes are asked
    // for and 2 are sent: the block begins 0x44, 0x44, 0x00, and index 3 keeps its 0x11.
    Invoke(path, "SetListHead", {BusBytes{0x44, 0x44}, std::int16_t{3}});
    EXPECT_EQ(m_app.ListHead[0], 0x44);
    EXPECT_EQ(m_app.ListHead[2], 0x00); // the record's padding
    EXPECT_EQ(m_app.ListHead[3], 0x11);

    // Term types other than 1 and 2 leave the pieces as the last one set them.
    Invoke(path, "SetSubType",
           {std::int16_t{0}, std::int16_t{0}, std::int16_t{0}, std::int16_t{2}});
    Invoke(path, "SetSubType",
           {std::int16_t{0}, std::int16_t{0}, std::int16_t{0}, std::int16_t{3}});
    Invoke(path, "SetSubType",
           {std::int16_t{0}, std::int16_t{0}, std::int16_t{0}, std::int16_t{0}});
    EXPECT_EQ(HiddenPieces, 0);

    Invoke(path, "AddLevelInfo", {TextBytes("a")});
    Invoke(path, "AddLevelInfo", {TextBytes("b")});
    EXPECT_EQ(m_app.LevelInfos, (std::vector<std::string>{"a", "b"}));
}

TEST_F(HostObjectTest, PeopleAreFiledByStatusAndTheUserFoundByName) {
    const std::string path = Create();
    const struct {
        std::uint32_t id;
        const char* name;
        std::int16_t status;
        std::int16_t seat;
        // Expected filing: statuses 0, 3 and 4 make a player at the given seat, and status 5 makes
        // a watcher.
        bool player;
    } people[] = {
        {101, "alpha", 0, 0, true},
        {102, "bravo", 3, 1, true},
        {103, "charlie", 4, 2, true},
        {104, "delta", 5, -1, false},
    };
    for (const auto& person : people) {
        PersonFields fields;
        fields.id = person.id;
        fields.username = person.name;
        fields.nickname = std::string("昵称") + person.name;
        fields.status = person.status;
        fields.seatno = person.seat;
        fields.groupid = -2;
        fields.ismyfriend = -1;
        fields.gamescore = -350;
        fields.schoolName = std::string(20, 's'); // fills its field without a NUL
        ASSERT_FALSE(Invoke(path, "AddPerson", {PersonBytes(fields)}).IsError());
    }
    CPlayerManager& players = *CSingletonGameParas::getPlayerManager();
    for (const auto& person : people) {
        SCOPED_TRACE(person.name);
        // A player is looked up by seat; the watcher was sent with seat -1 and has to be found by
        // id.
        const PlayerRecord* record =
            person.player ? players.FindBySeat(person.seat) : players.FindById(person.id);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->id, person.id);
        EXPECT_STREQ(record->username, person.name);
        EXPECT_EQ(std::string(record->nickname), std::string("昵称") + person.name);
        // The record does not keep the hall's status number but the role derived from it.
        EXPECT_EQ(record->status, person.player ? ROLE_PLAYER : ROLE_WATCHER);
        EXPECT_EQ(record->groupid, -2);
        EXPECT_EQ(record->ismyfriend, -1);
        EXPECT_EQ(record->gamescore, -350);
        EXPECT_EQ(record->deskno, 3);
        EXPECT_EQ(record->watchno, -1);
        // The string ends at the first NUL, so 20 characters show that the text stops where its
        // field did and does not run on into the next one.
        EXPECT_EQ(std::string(record->school_name), std::string(20, 's'));
    }
    // The watcher was not given the free seat.
    EXPECT_EQ(players.FindBySeat(3), nullptr);

    // SetMe goes by user name, so the people have to be added first.
    Invoke(path, "SetMe", {TextBytes("bravo")});
    ASSERT_NE(Me(), nullptr);
    EXPECT_EQ(Me()->id, 102u);
}

TEST_F(HostObjectTest, ChatLinesReachTheOpenWindowOnly) {
    const std::string path = Create();
    // Sent before ShowWindow, so the line is dropped; it is not kept back for the window, as the
    // empty list below shows.
    Invoke(path, "ShowInstantMessage",
           {std::int32_t{1}, std::int32_t{2}, TextBytes("early"), std::int16_t{5}});
    Invoke(path, "ShowWindow");
    ASSERT_TRUE(m_window.lines.empty());

    // 300 characters: the line shows its first 199.
    Invoke(path, "ShowInstantMessage",
           {std::int32_t{1}, std::int32_t{2}, TextBytes(std::string(300, 'm')), std::int16_t{300}});
    // A two-byte character across the 199th byte is left out whole.
    Invoke(path, "ShowInstantMessage",
           {std::int32_t{1}, std::int32_t{2}, TextBytes(std::string(198, 'n') + "军旗"),
            std::int16_t{0}});

    // Sixteen bytes longer than the 44-byte record sent elsewhere, to show that a longer buffer is
    // accepted.
    BusBytes chatinfo(60, 0);
    // Numbers lie in the record with the low byte first, so setting one byte of a zeroed field is
    // enough.
    chatinfo[0] = 0x39;                 // sender id 57
    std::memset(&chatinfo[8], 'F', 20); // a face name without its NUL
    chatinfo[28] = 0xFF;                // colour 255
    chatinfo[32] = 12;                  // size 12
    chatinfo[50] = 0x77;                // beyond the record
    // The length argument says 2, yet the font fields from much further into the record are
    // expected below, so it does not shorten what is read.
    Invoke(path, "SetAdvMessage",
           {chatinfo, std::int16_t{2}, TextBytes("http://adv/"), TextBytes("广告")});

    // Two chat lines and the advert; the early line is missing.
    ASSERT_EQ(m_window.lines.size(), 3u);
    EXPECT_FALSE(m_window.lines[0].advert);
    EXPECT_EQ(m_window.lines[0].text, std::string(199, 'm'));
    // Chat lines get a fixed font. Colour 255 is pure red, as a COLORREF holds red in its lowest
    // byte.
    const ChatFontInfo& red = m_window.lines[0].font;
    EXPECT_EQ(red.colour, 255u);
    EXPECT_EQ(red.styles[0], 1);
    EXPECT_EQ(red.styles[1], 1);
    EXPECT_EQ(red.styles[2], 0);
    EXPECT_EQ(red.size, 9);
    EXPECT_STREQ(red.face, "宋体");
    // Neither of the two numbers sent with the message reaches the font record.
    EXPECT_EQ(red.senderId, 0);
    // The two-byte character would take bytes 199 and 200 of a line limited to 199, so the text
    // ends after the 198 letters. The length argument of 0 does not empty the line.
    EXPECT_EQ(m_window.lines[1].text, std::string(198, 'n'));
    const auto& advert = m_window.lines[2];
    EXPECT_TRUE(advert.advert);
    EXPECT_EQ(advert.link, "http://adv/");
    EXPECT_EQ(advert.text, "广告");
    EXPECT_EQ(advert.font.senderId, 0x39);
    // The last of the 20 bytes gives way to the NUL.
    EXPECT_EQ(std::string(advert.font.face), std::string(19, 'F'));
    EXPECT_EQ(advert.font.colour, 0xFFu);
    EXPECT_EQ(advert.font.size, 12);
}

// ---- refused records

TEST_F(HostObjectTest, RecordsTheBusCannotCarryWholeAreRefusedAndChangeNothing) {
    const std::string path = Create();
    // Known values go in first, so a refused call that had written part of its arguments would be
    // noticed.
    Invoke(path, "SetGameSockIp", {TextBytes("keep"), std::int16_t{1}});
    Invoke(path, "SetSeatNum", {std::int16_t{2}});
    // Most entries sit just past a limit: 101 bytes where 100 are accepted, 501 for the list head
    // where 500 are, two entries where an optional text takes one. The person record must be
    // exactly 284 bytes, so both 283 and 285 are refused. The last two entries have the wrong
    // types or too few arguments.
    const struct {
        const char* member;
        Values arguments;
        // The word expected in the error text: the name of the offending argument, or "signature"
        // when the types do not match.
        const char* namedArgument;
    } cases[] = {
        {"SetGameSockIp", {BusBytes(101, 'x'), std::int16_t{5}}, "ipstr"},
        {"AddPerson", {BusBytes(283, 0)}, "per"},
        {"AddPerson", {BusBytes(285, 0)}, "per"},
        {"SetProxy",
         {TextBytes("9.9.9.9"), std::int16_t{5},
          std::vector<BusBytes>{TextBytes("a"), TextBytes("b")},
          std::vector<BusBytes>{TextBytes("c")}},
         "username"},
        {"SetProxy",
         {TextBytes("9.9.9.9"), std::int16_t{5}, std::vector<BusBytes>{TextBytes("a")},
          std::vector<BusBytes>{BusBytes(101, 'p')}},
         "passwd"},
        {"SetListHead", {BusBytes(501, 1), std::int16_t{500}}, "listhead"},
        {"SetAdvMessage",
         {BusBytes(44, 0), std::int16_t{0}, BusBytes(101, 'l'), TextBytes("t")},
         "linkstr"},
        {"SetSeatNum", {std::int32_t{4}}, "signature"},
        {"SetGameSockIp", {TextBytes("9.9.9.9")}, "signature"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.member);
        const BusReply reply = Invoke(path, entry.member, entry.arguments);
        EXPECT_EQ(reply.errorName, kBusErrorInvalidArgs);
        EXPECT_NE(reply.errorText.find(entry.namedArgument), std::string::npos) << reply.errorText;
        EXPECT_EQ(ConnectSettings.serverAddress, "keep");
        // Each refused SetProxy carried an acceptable address, so this shows that the arguments
        // are checked before the first one is stored.
        EXPECT_EQ(ConnectSettings.proxyAddress, "");
        EXPECT_EQ(SeatCount, 2);
        EXPECT_EQ(m_app.ListHead[0], 0);
        // Taken as a person, the zero-filled records would have status 0 and seat 0 and would be
        // found here as a player.
        EXPECT_EQ(CSingletonGameParas::getPlayerManager()->FindBySeat(0), nullptr);
    }
    // A wrong method name and a wrong interface on an existing object both give the unknown-method
    // error; a path without an object gives the unknown-object error.
    EXPECT_EQ(Invoke(path, "NoSuchMethod").errorName, kBusErrorUnknownMethod);
    EXPECT_EQ(m_bus.Call(":1.10", path, "Kestrin.Other", "SetSeatNum", {std::int16_t{1}}).errorName,
              kBusErrorUnknownMethod);
    EXPECT_EQ(Invoke("/Kestrin/StartGame/99", "SetSeatNum", {std::int16_t{1}}).errorName,
              kBusErrorUnknownObject);
    // The object goes on serving.
    EXPECT_FALSE(Invoke(path, "SetSeatNum", {std::int16_t{4}}).IsError());
    EXPECT_EQ(SeatCount, 4);
}

// ---- Join_Team

TEST_F(HostObjectTest, AnAcceptedInvitationSignalsBeforeTheReply) {
    const std::string path = Create();
    // Chosen wider than 16 bits, to show what the signal does with it.
    Invoke(path, "SetMyID", {std::int32_t{0x12345}});
    PersonFields me;
    me.id = 0x12345;
    me.username = "me";
    // The user's own record must be filed, since an accepted invitation from a user without one
    // raises no signal.
    Invoke(path, "AddPerson", {PersonBytes(me)});
    m_window.confirm = [](const std::string&) { return true; };
    // Drops the replies to the calls above, so the log holds the invitation's traffic alone.
    m_bus.ClearLog();

    EXPECT_FALSE(Invoke(path, "Join_Team", {TextBytes("张三"), std::int32_t{-77}}).IsError());

    ASSERT_EQ(m_window.questions.size(), 1u);
    EXPECT_EQ(m_window.questions[0], "张三 邀请你加入他的团队，你同意吗？");
    const auto& log = m_bus.Log();
    // The order matters: the hall receives the answer as a signal while its own call is still
    // waiting for the reply.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].kind, HeadlessBus::Outgoing::Kind::Signal);
    EXPECT_EQ(log[0].path, path);
    EXPECT_EQ(log[0].interface, kStartGameEventsInterface);
    EXPECT_EQ(log[0].member, "AgreeOrNot");
    // The id is cut to its low 16 bits, 0x12345 to 0x2345; the 1 stands for agreement, and the
    // inviter's number comes back unchanged.
    EXPECT_EQ(log[0].values, (Values{std::int16_t{0x2345}, std::int16_t{1}, std::int32_t{-77}}));
    EXPECT_EQ(log[1].kind, HeadlessBus::Outgoing::Kind::Reply);
    EXPECT_EQ(log[1].member, "Join_Team");
}

TEST_F(HostObjectTest, ARefusedOrUnansweredInvitationRaisesNothing) {
    const std::string path = Create();
    PersonFields me;
    me.id = 5;
    me.username = "me";
    Invoke(path, "AddPerson", {PersonBytes(me)});
    Invoke(path, "SetMyID", {std::int32_t{5}});

    // Cancelled.
    m_window.confirm = [](const std::string&) { return false; };
    m_bus.ClearLog();
    Invoke(path, "Join_Team", {TextBytes("a"), std::int32_t{1}});
    // The single entry is the reply.
    EXPECT_EQ(m_bus.Log().size(), 1u);

    // Left open until its countdown runs out: the dialog's own loop keeps serving the bus, so
    // another client's call made meanwhile is answered before the invitation's.
    m_window.confirm = [this](const std::string&) {
        ModalLoop loop;
        // The timer takes a plain function, which cannot capture the loop, so the loop is reached
        // through a static pointer set afresh each time the dialog opens.
        static ModalLoop* running = nullptr;
        running = &loop;
        // Ends the loop with result 0, which the return below turns into a refusal.
        const UINT_PTR countdown =
            ::SetTimer(0, 0, 21000, [](HWND, UINT, UINT_PTR, DWORD) { running->End(0); });
        // Runs from inside the dialog's loop, while the invitation's call is still unanswered, and
        // makes a whole create-and-call exchange as a second client.
        m_harness.WhenIdle([this] {
            const std::string other = Create(":1.20");
            EXPECT_FALSE(Invoke(other, "SetSeatNum", {std::int16_t{4}}, ":1.20").IsError());
        });
        const std::uint64_t opened = m_harness.Clock().NowMs();
        const int result = loop.Run();
        ::KillTimer(0, countdown);
        // Exactly the countdown has passed, so the other client's calls neither ended the dialog
        // early nor prolonged it.
        EXPECT_EQ(m_harness.Clock().NowMs() - opened, 21000u);
        return result == 1;
    };
    m_bus.ClearLog();
    Invoke(path, "Join_Team", {TextBytes("b"), std::int32_t{2}});
    // Written by the other client's call during the dialog.
    EXPECT_EQ(SeatCount, 4);
    for (const auto& entry : m_bus.Log()) {
        EXPECT_NE(entry.kind, HeadlessBus::Outgoing::Kind::Signal);
    }
    ASSERT_GE(m_bus.Log().size(), 2u);
    // The invitation's reply comes last, after those to the second client.
    EXPECT_EQ(m_bus.Log().back().member, "Join_Team");

    // Accepted by a user the registry does not know: no id to report, nothing raised.
    CSingletonGameParas::getPlayerManager()->SetMyId(999);
    m_window.confirm = [](const std::string&) { return true; };
    m_bus.ClearLog();
    Invoke(path, "Join_Team", {TextBytes("c"), std::int32_t{3}});
    // Only the reply again: id 999 has no record, so the acceptance is not signalled.
    EXPECT_EQ(m_bus.Log().size(), 1u);
}

TEST_F(HostObjectTest, AnObjectReleasedDuringItsDialogLivesUntilTheCallReturns) {
    const std::string path = Create();
    // Makes this object the host interface, so that its clearing can be checked at the end.
    Invoke(path, "ShowWindow");
    // The release comes from inside the object's own call. Its path stops working at once, but the
    // object itself has to last until the dialog has been answered and the call can finish.
    m_window.confirm = [this, &path](const std::string&) {
        EXPECT_FALSE(Release(path).IsError());
        EXPECT_EQ(Invoke(path, "SetSeatNum", {std::int16_t{1}}).errorName, kBusErrorUnknownObject);
        EXPECT_EQ(ExeModule().GetLockCount(), 1); // the running call still holds it
        return false;
    };
    EXPECT_FALSE(Invoke(path, "Join_Team", {TextBytes("x"), std::int32_t{1}}).IsError());
    // The call's own hold ended with its return, and the module lock and the host interface went
    // with it.
    EXPECT_EQ(ExeModule().GetLockCount(), 0);
    EXPECT_EQ(m_app.HostInterface, nullptr);
}

// ---- lifetime, locks and the idle exit

TEST_F(HostObjectTest, ReferencesAndLocksAreCountedPerClient) {
    const std::string first = Create(":1.10");
    const std::string second = Create(":1.10");
    EXPECT_EQ(first, "/Kestrin/StartGame/1");
    EXPECT_EQ(second, "/Kestrin/StartGame/2");
    // Each live object counts as one lock on the module.
    EXPECT_EQ(ExeModule().GetLockCount(), 2);

    // A client that did not create the object may not release it, and its attempt costs no
    // reference: the owner's release on the next line still succeeds.
    EXPECT_EQ(Release(first, ":1.99").errorName, kBusErrorAccessDenied);
    EXPECT_FALSE(Release(first).IsError());
    EXPECT_EQ(Release(first).errorName, kBusErrorUnknownObject);
    EXPECT_FALSE(m_bus.Introspect(first).has_value());
    EXPECT_EQ(Create(":1.10"), "/Kestrin/StartGame/3"); // numbers are never reused
    // One object was released and one created, so the count is 2 again.
    EXPECT_EQ(ExeModule().GetLockCount(), 2);

    // Takes or gives back a lock through the class factory in the name of the given client.
    const auto lock = [this](const char* client, bool take) {
        return m_bus.Call(client, kStartGameFactoryPath, kClassFactoryInterface, "LockServer",
                          {take});
    };
    EXPECT_FALSE(lock(":1.30", true).IsError());
    EXPECT_FALSE(lock(":1.30", true).IsError());
    // This client holds no lock, and another client's cannot be given back for it.
    EXPECT_EQ(lock(":1.31", false).errorName, kBusErrorAccessDenied);
    EXPECT_FALSE(lock(":1.30", false).IsError());
    // Two objects and one remaining lock: 2 + 2 - 1.
    EXPECT_EQ(ExeModule().GetLockCount(), 3);

    // A hall that leaves the bus gives back its objects and its locks.
    m_bus.Disconnect(":1.30");
    // The first disconnect returns the lock and brings the count from 3 to 2; this one returns
    // both objects.
    m_bus.Disconnect(":1.10");
    EXPECT_EQ(ExeModule().GetLockCount(), 0);
    EXPECT_EQ(m_server->InstanceCount(), 0u);
    EXPECT_EQ(Invoke(second, "ShowWindow").errorName, kBusErrorUnknownObject);
}

TEST_F(HostObjectTest, HostInterfaceIsClearedWhenItsObjectGoes) {
    const std::string first = Create();
    const std::string second = Create();
    Invoke(first, "ShowWindow");
    // Kept for comparison and not dereferenced, as the object goes away below.
    const CStartGame* shownOn = m_app.HostInterface;
    ASSERT_NE(shownOn, nullptr);
    // Releasing an object that is not the host interface must leave the pointer alone.
    Release(second);
    EXPECT_EQ(m_app.HostInterface, shownOn);
    Release(first);
    EXPECT_EQ(m_app.HostInterface, nullptr);
}

TEST_F(HostObjectTest, AnIdleServerEndsFiveSecondsAfterItsLastLock) {
    int exits = 0;
    // Counts the exits and does not end the process, so a single test can follow several of them.
    ExeModule().EnableIdleExit([&exits] { ++exits; });

    // Started by activation, asked nothing.
    ExeModule().StartIdleTimer();
    m_harness.Advance(4999);
    EXPECT_EQ(exits, 0);
    // 4999 + 1 makes exactly 5000 ms; one millisecond earlier nothing had happened.
    m_harness.Advance(1);
    EXPECT_EQ(exits, 1);

    // Released: the 5 s run from the release.
    const std::string path = Create();
    // The object's lock holds off the exit however long the hall waits.
    m_harness.Advance(20000);
    EXPECT_EQ(exits, 1);
    Release(path);
    m_harness.Advance(4999);
    EXPECT_EQ(exits, 1);
    m_harness.Advance(1);
    EXPECT_EQ(exits, 2);

    // A new object within the 5 s keeps the process.
    const std::string again = Create();
    Release(again);
    m_harness.Advance(3000);
    const std::string kept = Create();
    // The release alone would have ended the process 2 s into this wait; the object created after
    // 3 s cancelled that.
    m_harness.Advance(10000);
    EXPECT_EQ(exits, 2);

    // The hall's death counts as its release.
    m_bus.Disconnect(":1.10");
    m_harness.Advance(5000);
    EXPECT_EQ(exits, 3);
    // The timer does not start itself again after it has fired.
    EXPECT_FALSE(ExeModule().IsIdleTimerRunning());
}

// ---- introspection

// The methods of an interface element in their order, each with its arguments' types.
std::vector<std::pair<std::string, std::vector<std::string>>> MethodsOf(const std::string& xml) {
    // Finds each opening tag in turn and collects the type attributes between its name and the end
    // of the same element.
    std::vector<std::pair<std::string, std::vector<std::string>>> methods;
    const std::string opening = "<method name=\"";
    for (std::size_t at = xml.find(opening); at != std::string::npos;
         at = xml.find(opening, at + 1)) {
        const std::size_t nameStart = at + opening.size();
        const std::string name = xml.substr(nameStart, xml.find('"', nameStart) - nameStart);
        const std::size_t shortEnd = xml.find("/>", nameStart);
        const std::size_t nextMethod = xml.find(opening, nameStart);
        std::size_t end = xml.find("</method>", nameStart);
        // A method without arguments closes itself, so the next "</method>" found belongs to a
        // later one. In <method name="A"/><method name="B">...</method> the closing tag found for
        // A lies behind B's opening, and A has to end at its own "/>", or it would be given B's
        // types.
        if (end == std::string::npos || (nextMethod != std::string::npos && end > nextMethod)) {
            end = shortEnd;
        }
        std::vector<std::string> types;
        const std::string typeOpening = "type=\"";
        // The comparison also ends the loop when no type is left, as npos is the largest value of
        // its type.
        for (std::size_t type = xml.find(typeOpening, nameStart); type < end;
             type = xml.find(typeOpening, type + 1)) {
            const std::size_t typeStart = type + typeOpening.size();
            types.push_back(xml.substr(typeStart, xml.find('"', typeStart) - typeStart));
        }
        methods.emplace_back(name, types);
    }
    return methods;
}

// A value of the type a signature code names; a PERSON record where one is asked for.
BusValue DefaultValue(const std::string& code, bool person) {
    // The alternative is named with in_place_type, so the type comes from the signature code and
    // not from the literal 0, which is an int.
    if (code == "n") {
        return BusValue(std::in_place_type<std::int16_t>, 0);
    }
    if (code == "i") {
        return BusValue(std::in_place_type<std::int32_t>, 0);
    }
    if (code == "an") {
        return BusValue(std::in_place_type<std::vector<std::int16_t>>);
    }
    if (code == "aay") {
        return BusValue(std::in_place_type<std::vector<BusBytes>>);
    }
    // What remains is a byte array: empty for a text, but 284 zero bytes for the person record,
    // because another length would be refused.
    return BusValue(std::in_place_type<BusBytes>, person ? 284 : 0, std::uint8_t{0});
}

TEST_F(HostObjectTest, IntrospectionListsTheMethodsInDispatchOrderAndEachIsServed) {
    // Compared as a whole list, so a method that is added, dropped or moved fails the test.
    const char* const expected[] = {"ShowWindow",
                                    "AddPerson",
                                    "SetMe",
                                    "SetSeatNum",
                                    "SetGameSockIp",
                                    "SetChatSockIp",
                                    "AddRoomInfo",
                                    "SetWatchStyle",
                                    "SetFontFactor",
                                    "SetSubType",
                                    "SetAdvUrl",
                                    "SetProxyStyle",
                                    "SetProxy",
                                    "SetListHead",
                                    "SetComInfo",
                                    "SetReviewFileName",
                                    "SetDoubleStyle",
                                    "SetDllFileName",
                                    "SetCurrentDirectory",
                                    "Join_Team",
                                    "SetAdvMessage",
                                    "SetLevel",
                                    "AddLevelInfo",
                                    "AddRoomInfo1",
                                    "SetMyID",
                                    "ShowInstantMessage",
                                    "SetPageUrl"};
    const std::string path = Create();
    const std::optional<std::string> xml = m_bus.Introspect(path);
    ASSERT_TRUE(xml.has_value());
    EXPECT_NE(xml->find("<interface name=\"Kestrin.IUnknown\">"), std::string::npos);
    EXPECT_NE(xml->find("<signal name=\"AgreeOrNot\"><arg name=\"roomno\" type=\"n\"/><arg "
                        "name=\"isagree\" type=\"n\"/><arg name=\"joined_id\" type=\"i\"/>"),
              std::string::npos);

    // Cut at the start of this interface and, below, at its closing tag, so that the methods of
    // the other interfaces are not counted.
    const std::string startGame = xml->substr(xml->find("Kestrin.IStartGame"));
    std::vector<std::string> names;
    for (const auto& [name, types] :
         MethodsOf(startGame.substr(0, startGame.find("</interface>")))) {
        names.push_back(name);
        // A call with the signature the introspection announces reaches the method.
        Values values;
        for (const std::string& type : types) {
            values.push_back(DefaultValue(type, name == "AddPerson"));
        }
        SCOPED_TRACE(name);
        // The calls go to one object in the announced order, so ShowWindow comes first and the
        // later methods find an open window.
        const BusReply reply = Invoke(path, name, values);
        EXPECT_FALSE(reply.IsError()) << reply.errorName << ": " << reply.errorText;
    }
    EXPECT_EQ(names, std::vector<std::string>(std::begin(expected), std::end(expected)));
    EXPECT_NE(m_bus.Introspect(kStartGameFactoryPath)->find("CreateInstance"), std::string::npos);
}

} // namespace
