// A magic action over real TCP: the main frame logs in to the test game server through the Qt
// socket control; once the server's sequences have come, an action sent through the manager
// leaves as a framed 3040, the server checks it and sends it back to the table, and the client
// plays it with the show program (a recording starter) and writes its notice with the link.
// Compiled as UTF-8, as the peer's helpers are: the game's GBK texts are converted here.
#include "ActionInstall.h"
#include "MainWindowOverTcp.h"
#include "tests/peer/PeerProcess.h"

#include "platform/files/Registry.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "social/TableShows.h"

namespace {

constexpr const char* kCatalogue = "[PUBLIC]\nshowsize=200,160\ntypecount=1\n[TYPE0]\n"
                                   "name=表情\nitemcount=1\nitem0swf=kiss.swf\nitem0ID=101\n"
                                   "item0name=飞吻\nitem0tipmaxlen=20\n";

class ActionOverTcp : public MainWindowOverTcp {
protected:
    void SetUp() override {
        MainWindowOverTcp::SetUp();
        InstallActionCatalogue(m_registry, m_install, Utf8ToGbk(kCatalogue));
        m_install.Write("VorMagicAction/kiss.swf", "swf");
        m_install.Write("VorFlashShow.exe", "");

        MainViewPaneMakers makers = ChatMakers();
        makers.addActionLink = [this](CBaseChatView*, const ChatActionLink& link) {
            links.push_back(link);
        };
        makers.shows = [](CMainView* mainView,
                          CBaseTool* directory) -> std::unique_ptr<CMainViewShows> {
            return std::make_unique<CTableShows>(mainView, directory, nullptr);
        };
        CMainView::SetPaneMakers(std::move(makers));
        LocalMode = 0;
        SeatCount = 2;
        AddPlayer(70001, 0, Utf8ToGbk("东方").c_str(), "east");
        AddPlayer(70002, 1, Utf8ToGbk("西方").c_str(), "west");
        Players().SetMyId(70001);
    }
    void TearDown() override {
        // The frame goes while the registry file it read is still the one in use.
        m_frame.reset();
        SetRegistryFile("");
        MainWindowOverTcp::TearDown();
    }

    CActionManager& Actions() { return dynamic_cast<CTableShows*>(View().GetShows())->Actions(); }

    TemporaryFolder m_registry;
    TemporaryFolder m_install;
    CRecordingProgramStarter starter;
    std::vector<ChatActionLink> links;
};

TEST_F(ActionOverTcp, TheServerChecksTheActionAndSendsItBackToBePlayed) {
    PeerTable table;
    table.json = R"({"seats": 2, "first": 0, "people": [
        {"id": 70001, "username": "east", "nickname": "东方", "seat": 0},
        {"id": 70002, "username": "west", "nickname": "西方", "seat": 1}]})";
    PeerProcess peer(table);
    const int port = peer.WaitForPort();
    ASSERT_NE(port, 0) << peer.Error();
    OpenFrame(port);
    ASSERT_EQ(Actions().Items().size(), 1u);

    m_frame->ConnectGameServer();
    ASSERT_TRUE(SpinUntil([&] { return Seen(MSG_PERSON_LIST); })) << peer.Error();
    ASSERT_TRUE(Seen(MSG_SEQUENCES));
    ASSERT_TRUE(View().MagicEnabled());

    // As the word dialog sends it: to the other player, with a message.
    ActionRequest request;
    request.serial = 4321;
    request.category = 0;
    request.actionId = 101;
    request.senderId = 70001;
    request.receiverId = 70002;
    CopyTextField(request.text, Utf8ToGbk("你好 #1").c_str());
    request.textLength = static_cast<std::int16_t>(std::strlen(request.text));
    Actions().SendAction(&request);
    ASSERT_TRUE(SpinUntil([&] { return Seen(MSG_ACTION); })) << peer.Error();
    m_harness.PumpUntilIdle();
    EXPECT_FALSE(
        peer.WaitForEvent("action ",
                          "serial=4321 category=0 id=101 receiver=70002 text=c4e3bac3202331")
            .empty())
        << peer.Error();

    // Played once the server sent it back, with the whole text as one argument.
    ASSERT_EQ(starter.Started().size(), 1u);
    EXPECT_EQ(starter.Started()[0][0], m_install.Path() + "/VorFlashShow.exe");
    const std::string& rest = starter.Started()[0][1];
    EXPECT_EQ(rest.substr(0, rest.find('#')),
              "/" + m_install.Path() + "\\VorMagicAction\\kiss.swf");
    EXPECT_TRUE(rest.ends_with("#你好 #1#1")) << rest;
    EXPECT_EQ(Actions().QueuedCount(), 1u);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(GbkToUtf8(links[0].text), "东方向西方发送了一个魔法动作 (飞吻) ！");
    // The record packs its pointer to 4 bytes: read it by value.
    const void* linked = links[0].request;
    EXPECT_EQ(linked, Actions().FindQueuedRequest(4321, 0, 101));

    // One the server refuses (a sender other than the user) comes back to nobody.
    ActionRequest forged = request;
    forged.serial = 99;
    forged.senderId = 70002;
    Actions().SendAction(&forged);
    // The socket writes from Qt's event loop, so the loop runs while the server answers.
    EXPECT_TRUE(SpinUntil([&] {
        const std::vector<std::string> events = peer.Events();
        return std::any_of(events.begin(), events.end(), [](const std::string& event) {
            return event.find("is not the connection's user") != std::string::npos;
        });
    })) << ::testing::PrintToString(peer.Events());
    EXPECT_EQ(peer.Command("quit"), "ok");
    const std::vector<std::string> report = peer.Finish();
    const auto actionFrames = std::count_if(report.begin(), report.end(), [](const std::string& l) {
        return l.find(" type=3040 length=245 ") != std::string::npos &&
               l.find("header=ok trailer=ok trailer_zero=ok sequence=ok") != std::string::npos;
    });
    EXPECT_EQ(actionFrames, 2) << ::testing::PrintToString(report);
    EXPECT_EQ(std::count_if(report.begin(), report.end(),
                            [](const std::string& l) {
                                return l.find("type=3040") != std::string::npos &&
                                       l.find("verdict=relayed") != std::string::npos;
                            }),
              1);
    EXPECT_EQ(starter.Started().size(), 1u);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

} // namespace
