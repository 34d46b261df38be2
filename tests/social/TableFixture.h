#pragma once
// The table's panes as the main view holds them, on the headless backend: a main frame (the
// receiver list), a plain main view inside it, the chat view and the info view in their order of
// registration, the player registry, and the send layer over a host that plays the server's
// echo: every chat frame sent comes back to the receivers as the server's MSG_CHAT.

#include "EchoHost.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/SequenceCounters.h"
#include "res/ModuleResources.h"
#include "social/BaseChatView.h"
#include "social/BaseGameinfoView.h"
#include "social/SocialPanes.h"
#include "window/ButtonBoardImp.h"
#include "window/MainFrame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

class TableFixture : public testing::Test {
protected:
    HeadlessWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CMainFrame frame;
    EchoHost host;

    void SetUp() override {
        ResetSharedWords();
        LocalMode = 0;
        SeatCount = 2;
        ResetSequences();
        CSingletonGameParas::releasePlayerManager();
        CCommunicationLayer::ReleaseInstance();
        // The main view makes the two views as it is created with the frame.
        InstallModuleResources();
        InstallSocialPanes();
        BeforeFrame();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE,
                                   RECT{0, 0, 1024, 768}, nullptr, 0));
        host.frame = &frame;
        CCommunicationLayer::SetHost(&host);
        CCommunicationLayer::Instance()->SetConnected(true);
        harness.PumpUntilIdle();
    }
    virtual void BeforeFrame() {}
    CBaseChatView& ChatView() { return *frame.GetMainView().GetChatView(); }
    CBaseGameinfoView& InfoView() {
        return *dynamic_cast<CBaseGameinfoView*>(frame.GetMainView().GetInfoView());
    }
    std::vector<HWND> ExpectedReceivers() {
        return {frame.GetMainView().GetSafeHwnd(),
                frame.GetMainView().GetButtonBoardImp()->GetHwnd(), ChatView().GetSafeHwnd(),
                InfoView().GetSafeHwnd()};
    }
    void TearDown() override {
        CMainView::SetPaneMakers({});
        CCommunicationLayer::SetHost(nullptr);
        CCommunicationLayer::ReleaseInstance();
        CSingletonGameParas::releasePlayerManager();
        ResetSharedWords();
        ResetSequences();
    }

    static CPlayerManager& Players() { return *CSingletonGameParas::getPlayerManager(); }

    // A person in the registry; status 4 seats him, anything else makes him a watcher.
    static PlayerRecord& AddPerson(std::uint32_t id, const char* username, const char* nickname,
                                   std::int16_t status, std::int16_t seat, std::int16_t watchno) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        CopyName(record.username, username, std::strlen(username));
        CopyName(record.nickname, nickname, std::strlen(nickname));
        record.status = status;
        record.seatno = seat;
        record.watchno = watchno;
        Players().AddPerson(record);
        return *Players().FindById(id);
    }
    // The user: nickname 甲, user name a1, at seat 0 (or watching).
    static PlayerRecord& AddMe(bool watching = false) {
        PlayerRecord& me = watching ? AddPerson(7, "a1", "甲", ROLE_WATCHER, -1, 3)
                                    : AddPerson(7, "a1", "甲", ROLE_PLAYER, 0, -1);
        Players().SetMyId(7);
        return me;
    }

    HeadlessBackend::Chat& Chat() {
        CChatCtrl* control = ChatView().GetChatImp().GetChatControl();
        EXPECT_NE(control, nullptr);
        return *harness.Backend().HostedChat(control->GetSafeHwnd());
    }
    HeadlessBackend::PersonList& List() {
        CPersonListCtrl* control = InfoView().GetListImp().GetListControl();
        EXPECT_NE(control, nullptr);
        return *harness.Backend().HostedPersonList(control->GetSafeHwnd());
    }
    // The lines shown, as GBK (what GBK lacks as '?').
    std::vector<std::string> ShownLines() {
        std::vector<std::string> lines;
        for (const ChatLine& line : Chat().Model().Lines())
            lines.push_back(Gbk(line.text));
        return lines;
    }
    static std::string Gbk(const std::u16string& text);

    // Delivers a message as the server's, to every receiver.
    void Receive(std::int16_t type, const Bytes& body) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        frame.DispatchToReceivers(header, body.empty() ? nullptr : body.data());
        harness.PumpUntilIdle();
    }
};

// Wire bodies of the server's records.
Bytes UserStatus(std::int32_t id);
Bytes UserLeave(std::int32_t id);
Bytes AntiAddiction(std::int16_t seat, std::int16_t notice);
struct NetPerson {
    std::int32_t id;
    const char* username;
    const char* nickname;
    std::int16_t status;
    std::int16_t seat;
    std::int16_t watchno;
    std::int16_t sex = 1;
    std::int16_t headpicid = 0;
    std::int32_t counts[4] = {};
};
Bytes PersonRecordBytes(const NetPerson& person);
Bytes ScoreBody(const std::int32_t (&values)[7][4]);
