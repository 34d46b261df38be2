// A chat line over real TCP: the user's line leaves through the send layer and the socket
// control to the independent test peer, which verifies the frame (digests, sequence, body) and
// echoes the body as the server's chat message; the client reads it with the socket control and
// the receive rules into the receiver list, and the chat view shows it. This file is UTF-8 (it
// includes Qt).

#include "tests/peer/PeerProcess.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"
#include "platform/net/SocketControl.h"
#include "platform/qt/net/QtSocketControl.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiveRules.h"
#include "protocol/SequenceCounters.h"
#include "social/BaseChatView.h"
#include "social/SocialPanes.h"
#include "window/MainFrame.h"

#include <QCoreApplication>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The frame's part: frames go to the socket control; what arrives is read as the connection
// code reads it (a checked 32-byte header, then exactly its body) and broadcast.
class SocketHost : public ICommunicationHost, public ISocketControlEvents {
public:
    explicit SocketHost(CMainFrame& frame) : m_frame(frame), control(CreateSocketControl(*this)) {}

    bool SendFrame(std::span<const std::uint8_t> frame) override {
        return control && control->Send(frame.data(), static_cast<std::int16_t>(frame.size())) > 0;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        m_frame.DispatchToReceivers(header, body);
    }
    HWND KeepAliveWindow() const override { return m_frame.GetSafeHwnd(); }

    void OnSockConnect(std::int16_t status) override {
        connected = status == 1;
        if (connected)
            control->ReadBytes(32);
    }
    void OnSockReceive(const BYTE* data, std::int32_t count) override {
        if (m_header.length == 0 && count == 32) {
            const ReceivedHeader header =
                CheckReceivedHeader(std::span<const std::uint8_t, 32>(data, 32));
            headerDigestsMatched = headerDigestsMatched && header.digestMatches;
            ASSERT_TRUE(header.lengthAccepted);
            m_header.type = static_cast<std::int16_t>(header.type);
            m_header.length = header.length;
            if (header.length > 0) {
                control->ReadBytes(header.length);
                return;
            }
        } else {
            ++received;
            // The early chat form reaches the receivers as the regular one.
            if (m_header.type == MSG_CHAT_EARLY)
                m_header.type = MSG_CHAT;
            m_frame.DispatchToReceivers(m_header, data);
        }
        m_header = MessageHeader{};
        m_header.length = 0;
        control->ReadBytes(32);
    }

    bool connected = false;
    bool headerDigestsMatched = true;
    int received = 0;

private:
    CMainFrame& m_frame;
    MessageHeader m_header{};

public:
    std::unique_ptr<ISocketControl> control;
};

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

class ChatOverTcp : public ::testing::Test {
protected:
    QtWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CMainFrame frame;

    void SetUp() override {
        ResetSharedWords();
        LocalMode = 0;
        SeatCount = 2;
        ResetSequences();
        CSingletonGameParas::releasePlayerManager();
        CCommunicationLayer::ReleaseInstance();
        QtSocketControl::Install();
        InstallSocialPanes();
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE,
                                   RECT{0, 0, 1024, 768}, nullptr, 0));
        PlayerRecord me;
        InitPersonRecord(me);
        me.id = 7;
        const std::string nickname = Utf8ToGbk("甲");
        CopyName(me.username, "a1", 2);
        CopyName(me.nickname, nickname.c_str(), nickname.size());
        me.status = ROLE_PLAYER;
        me.seatno = 1;
        CSingletonGameParas::getPlayerManager()->AddPerson(me);
        CSingletonGameParas::getPlayerManager()->SetMyId(7);
        harness.PumpUntilIdle();
    }
    void TearDown() override {
        CMainView::SetPaneMakers({});
        CCommunicationLayer::SetHost(nullptr);
        CCommunicationLayer::ReleaseInstance();
        CSingletonGameParas::releasePlayerManager();
        ResetSharedWords();
        ResetSequences();
    }
    // Runs Qt's events and the layer's work until the condition holds; false after 10 s.
    bool SpinUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
            harness.PumpUntilIdle();
        }
        return true;
    }
};

TEST_F(ChatOverTcp, TheServersEchoOfATypedLineShowsInTheSendersPane) {
    PeerProcess peer(R"([{"expect": 1}, {"echo": 0}, {"sleep": 0.3}])");
    const int port = peer.WaitForPort();
    ASSERT_GT(port, 0) << peer.Error();
    SocketHost host(frame);
    ASSERT_NE(host.control, nullptr);
    CCommunicationLayer::SetHost(&host);
    ASSERT_TRUE(host.control->Connect("127.0.0.1", port));
    ASSERT_TRUE(SpinUntil([&] { return host.connected; }));
    CCommunicationLayer::Instance()->SetConnected(true);

    CBaseChatView& view = *frame.GetMainView().GetChatView();
    CChatCtrl* control = view.GetChatImp().GetChatControl();
    ASSERT_NE(control, nullptr);
    // Typed by the user; sent before the server's sequences, so in the early form.
    CRect client;
    control->GetClientRect(&client);
    harness.Click(control->GetSafeHwnd(), POINT{client.Width() / 2, client.Height() - 8});
    harness.TypeText("hi");
    harness.KeyPress(VK_RETURN);
    ASSERT_TRUE(SpinUntil([&] { return host.received == 1; }));

    QTextBrowser* lines =
        QtWindowBackend::HostedWidgetOf(control->GetSafeHwnd())->findChild<QTextBrowser*>();
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->toPlainText(), QStringLiteral("甲(a1)说：hi"));
    EXPECT_TRUE(host.headerDigestsMatched);

    int exitCode = -1;
    const std::vector<std::string> report = peer.Finish(&exitCode);
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(report.empty());
    const std::string& line = report[0];
    EXPECT_NE(line.find("type=3009"), std::string::npos) << line;
    EXPECT_NE(line.find("header=ok trailer=ok trailer_zero=ok sequence=ok"), std::string::npos)
        << line;
    // The body: sender 7, seat 1, watch number -1, the face "宋体" in GBK, ...
    EXPECT_NE(line.find("body=00000007"
                        "0001"
                        "ffff"
                        "cbcecce5"),
              std::string::npos)
        << line;
    // ... and at its end the text's length, the padding, the text and its NUL.
    const std::string text = "000c0000" + Hex(Utf8ToGbk("甲(a1)说：hi")) + "00";
    EXPECT_EQ(line.substr(line.size() - text.size()), text) << line;
    for (const std::string& other : report)
        EXPECT_EQ(other.rfind("error", 0), std::string::npos) << other;
}

} // namespace
