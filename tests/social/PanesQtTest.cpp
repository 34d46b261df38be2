// The chat view and the info view on the Qt backend, offscreen, under the real frame and main
// view: what the line view and the person list show, the user typing a line and picking a
// person, and a picture of both panes. This file is UTF-8 (it includes Qt); game texts are made
// GBK with Utf8ToGbk.

#include "EchoHost.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "protocol/ChatMessage.h"
#include "protocol/MessageTypes.h"
#include "protocol/SequenceCounters.h"
#include "social/BaseChatView.h"
#include "social/BaseGameinfoView.h"
#include "social/SocialPanes.h"
#include "window/MainFrame.h"

#include <QDir>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string Gbk(const char* utf8) {
    return Utf8ToGbk(utf8);
}

// C++ destroys members in reverse order, so the frame and its windows go before the harness they
// run on. The host goes before the frame, which is why TearDown detaches it first.
class PanesQt : public ::testing::Test {
protected:
    QtWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CMainFrame frame;
    EchoHost host;

    // The globals and singletons outlive a test, so they are brought to a known state before the
    // frame exists. The order matters: pane makers first, then the frame whose main view uses
    // them, then the host, which needs the frame's address.
    void SetUp() override {
        ResetSharedWords();
        LocalMode = 0;
        SeatCount = 2;
        ResetSequences();
        CSingletonGameParas::releasePlayerManager();
        CCommunicationLayer::ReleaseInstance();
        InstallSocialPanes();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE,
                                   RECT{0, 0, 1024, 768}, nullptr, 0));
        host.frame = &frame;
        CCommunicationLayer::SetHost(&host);
        CCommunicationLayer::Instance()->SetConnected(true);
        // Set by hand, because no sequences message is delivered in this fixture and the test
        // below sends a line.
        SequencesReceived = 1;
        AddPerson(7, "a1", "甲", ROLE_PLAYER, 0, -1);
        CSingletonGameParas::getPlayerManager()->SetMyId(7);
        harness.PumpUntilIdle();
    }
    // The communication layer holds a pointer to this fixture's host, so the pointer is cleared
    // before the layer is released and the host is destroyed.
    void TearDown() override {
        CMainView::SetPaneMakers({});
        CCommunicationLayer::SetHost(nullptr);
        CCommunicationLayer::ReleaseInstance();
        CSingletonGameParas::releasePlayerManager();
        ResetSharedWords();
        ResetSequences();
    }
    static void AddPerson(std::uint32_t id, const char* username, const char* nickname,
                          std::int16_t status, std::int16_t seat, std::int16_t watchno) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        const std::string user = Gbk(username);
        const std::string nick = Gbk(nickname);
        // Sizes are taken after conversion, because the record counts GBK bytes: 甲 is three bytes
        // in UTF-8 and two in GBK.
        CopyName(record.username, user.c_str(), user.size());
        CopyName(record.nickname, nick.c_str(), nick.size());
        record.status = status;
        record.seatno = seat;
        record.watchno = watchno;
        CSingletonGameParas::getPlayerManager()->AddPerson(record);
    }
    CBaseChatView& ChatView() { return *frame.GetMainView().GetChatView(); }
    CBaseGameinfoView& InfoView() {
        // The cast yields null for a pane of another type, so this may be called only while the
        // social panes are installed.
        return *dynamic_cast<CBaseGameinfoView*>(frame.GetMainView().GetInfoView());
    }
    HWND ChatControl() { return ChatView().GetChatImp().GetChatControl()->GetSafeHwnd(); }
    HWND ListControl() { return InfoView().GetListImp().GetListControl()->GetSafeHwnd(); }
    QTextBrowser* Lines() {
        // The chat control's hosted widget is a container, so the line view and the input are
        // looked up among its children.
        return QtWindowBackend::HostedWidgetOf(ChatControl())->findChild<QTextBrowser*>();
    }
    QLineEdit* Input() {
        return QtWindowBackend::HostedWidgetOf(ChatControl())->findChild<QLineEdit*>();
    }
    QTreeWidget* Tree() {
        // Here the hosted widget is the tree itself, so a cast is enough; it gives null if the
        // control hosts something else.
        return qobject_cast<QTreeWidget*>(QtWindowBackend::HostedWidgetOf(ListControl()));
    }
    // The body goes straight to the frame's receivers without passing through the host. Pumping
    // afterwards lets the real widgets catch up before a test reads them.
    void Receive(std::int16_t type, const Bytes& body) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        frame.DispatchToReceivers(header, body.data());
        harness.PumpUntilIdle();
    }
    static Bytes Person(std::int32_t id, const char* username, const char* nickname,
                        std::int16_t sex, std::int32_t score) {
        // The record is built byte by byte at its wire offsets, numbers with the high byte first.
        // Zero filling ends the names, provided they are shorter than their fields; the user name
        // has the 34 bytes from 4 to 38.
        Bytes record(256, 0);
        for (int i = 0; i < 4; ++i)
            record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(id >> (24 - 8 * i));
        const std::string user = Gbk(username);
        const std::string nick = Gbk(nickname);
        std::memcpy(record.data() + 4, user.data(), user.size());
        std::memcpy(record.data() + 38, nick.data(), nick.size());
        record[73] = static_cast<std::uint8_t>(sex);
        // A score of 1200 is 0x000004B0, so bytes 192 to 195 become 00 00 04 B0.
        for (int i = 0; i < 4; ++i)
            record[192 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(score >> (24 - 8 * i));
        record[217] = 5; // a watcher
        // Two bytes of 0xFF read as -1 in a signed 16-bit field.
        record[220] = record[221] = 0xFF;
        return record;
    }
};

TEST_F(PanesQt, LinesListTypingAndPickingOnTheRealWidgets) {
    ASSERT_NE(Lines(), nullptr);
    ASSERT_NE(Input(), nullptr);
    ASSERT_NE(Tree(), nullptr);
    CVorChatImp& pane = ChatView().GetChatImp();
    ChatFontInfo red;
    InitChatFontInfo(red);
    // Colours put red in the low byte, so 255 is pure red.
    red.colour = 255;
    red.styles[0] = red.styles[1] = 1;
    pane.AddLine(&red, Gbk("与服务器的连接断开，正在重新连接……").c_str());
    ChatMessageBody body;
    CopyTextField(body.face, Gbk("宋体").c_str());
    body.colour = 0x00800000; // dark blue as 0x00BBGGRR
    body.size = 10;
    // The angle brackets are part of what was said. The line view must show them as text and not
    // as italics, which the check on the plain text below depends on.
    Receive(MSG_CHAT, PackChatMessage(body, Gbk("乙(b2)说：大家好，<i>开局</i>吧")));
    ChatFontInfo advert;
    InitChatFontInfo(advert);
    advert.colour = 0x00008000;
    pane.AddLinkLine(&advert, "http://example.test/adv", Gbk("今日活动：积分翻倍").c_str());
    ChatActionLink link{};
    link.kind = 1;
    CopyTextField(link.text, Gbk("乙 送给您 (鲜花) ！").c_str());
    link.linkStart = 1;
    link.linkEnd = 10;
    pane.AddActionLinkLine(&link);
    pane.AddLine(&red, "");
    harness.PumpUntilIdle();
    const QString text = Lines()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("与服务器的连接断开，正在重新连接……")));
    EXPECT_TRUE(text.contains(QStringLiteral("乙(b2)说：大家好，<i>开局</i>吧")));
    EXPECT_TRUE(text.contains(QStringLiteral("今日活动：积分翻倍")));
    // One block for each line added: the notice, the chat message, the advert, the action link and
    // the empty one.
    EXPECT_EQ(Lines()->document()->blockCount(), 5); // the empty line too

    // The lambda is called on the spot to join three records into one body. Person 7 is already in
    // the registry and still makes just one row.
    Receive(MSG_PERSON_LIST, [] {
        Bytes list;
        for (const Bytes& person : {Person(7, "a1", "甲", 0, 1200), Person(20, "b2", "乙", 1, 980),
                                    Person(30, "w3", "丙丁", 1, 15)}) {
            list.insert(list.end(), person.begin(), person.end());
        }
        return list;
    }());
    ASSERT_EQ(Tree()->topLevelItemCount(), 3);
    EXPECT_EQ(Tree()->headerItem()->text(1), QStringLiteral("昵称"));
    EXPECT_EQ(Tree()->topLevelItem(1)->text(1), QStringLiteral("乙"));
    EXPECT_EQ(Tree()->topLevelItem(0)->text(2), QStringLiteral("女"));
    EXPECT_EQ(Tree()->topLevelItem(1)->text(2), QStringLiteral("男"));
    EXPECT_EQ(Tree()->topLevelItem(2)->text(4), QStringLiteral("15"));

    // Picking a person by double-click fills the input; typing and Enter send the line, which
    // shows when the server's echo comes back.
    const QRect row = Tree()->visualItemRect(Tree()->topLevelItem(1));
    // Qt gives the item's rectangle relative to the viewport, which begins below the header, while
    // the harness expects a point in the whole control. Without the mapping the double-click would
    // land too high.
    const QPoint inTree = Tree()->viewport()->mapTo(Tree(), row.center());
    harness.DoubleClick(ListControl(), POINT{inTree.x(), inTree.y()});
    EXPECT_EQ(Input()->text(), QStringLiteral("乙[b2],"));
    // geometry() is relative to the parent widget, so this point fits the chat control as long as
    // the input sits directly in the hosted widget.
    const QPoint inInput = Input()->geometry().center();
    // The click gives the input the focus, and its centre lies beyond the short text, so the
    // typing continues after the form of address.
    harness.Click(ChatControl(), POINT{inInput.x(), inInput.y()});
    harness.TypeText("你好");
    harness.KeyPress(VK_RETURN);
    // An ASSERT, because the lines after it make sense only if Enter has sent exactly one line.
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(Input()->text().isEmpty());
    EXPECT_TRUE(Lines()->toPlainText().endsWith(QStringLiteral("甲(a1)说：乙[b2],你好")));

    const QString folder = QStringLiteral(JUNQI_TEST_OUTPUT_DIR);
    // The folder is made first, since saving an image does not create missing folders.
    QDir().mkpath(folder);
    EXPECT_TRUE(harness.SaveGrab(ChatView().GetSafeHwnd(),
                                 (folder + QStringLiteral("/chat-pane.png")).toStdString()));
    EXPECT_TRUE(harness.SaveGrab(InfoView().GetSafeHwnd(),
                                 (folder + QStringLiteral("/info-pane.png")).toStdString()));
    const QImage chat = harness.Grab(ChatView().GetSafeHwnd());
    EXPECT_GT(chat.width(), 100);
}

} // namespace
