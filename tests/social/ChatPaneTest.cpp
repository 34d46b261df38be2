/*
 * Checks chat from the keyboard to the shown line, along with the notices and links that share the
 * pane. A typed line leaves through the send layer to the recording host, which hands the body
 * back as the server's message, and the receivers turn that into a line in the control's model.
 * Other cases inject messages with Receive or call the pane directly. The cases steer the program
 * through shared words such as LocalMode and SequencesReceived, so these must be set before the
 * action they affect. The last fixture makes control creation fail and checks that the views carry
 * on.
 */
#include "TableFixture.h"

#include "platform/base/Gbk.h"
#include "platform/testing/RecordingDesktopOpener.h"
#include "protocol/ChatMessage.h"

#include <gtest/gtest.h>

namespace {

class ChatPane : public TableFixture {
protected:
    // The user types a line and presses Enter, as at the keyboard.
    void Say(const std::string& utf8) {
        Chat().Type(utf8);
        Chat().PressEnter();
        // Runs the queued work, so a case can look at the sent frame and its echo as soon as Say
        // returns.
        harness.PumpUntilIdle();
    }
    // The text follows a fixed part of 48 bytes and ends in one NUL, which is dropped: a body of
    // 61 bytes holds 61 - 48 - 1 = 12 bytes of text.
    static std::string TextOf(const SentChat& sent) {
        return std::string(sent.body.begin() + 48, sent.body.end() - 1);
    }
};

TEST_F(ChatPane, TypedLineTravelsAndShowsOnlyInTheServersEcho) {
    AddMe();
    const struct {
        std::uint8_t sequencesReceived;
        std::int16_t type;
    } cases[] = {{0, MSG_CHAT_EARLY}, {1, MSG_CHAT}};
    // Until the server's sequences have arrived a line goes out in the early form, afterwards in
    // the regular one. Shown lines pile up over both rounds, so the count is compared with the one
    // taken before, while the sent list is emptied to make entry 0 this round's frame.
    for (const auto& c : cases) {
        host.sent.clear();
        SequencesReceived = c.sequencesReceived;
        const std::size_t shownBefore = Chat().Model().Lines().size();
        Say("hi");
        ASSERT_EQ(host.sent.size(), 1u);
        const SentChat& sent = host.sent[0];
        EXPECT_EQ(sent.type, c.type);
        EXPECT_EQ(sent.headerLength, 61 + 17); // body and trailer
        ASSERT_EQ(sent.body.size(), 61u);
        EXPECT_EQ(TextOf(sent), "甲(a1)说：hi");
        EXPECT_EQ(sent.body[44], 0);
        EXPECT_EQ(sent.body[45], 12); // text length
        EXPECT_EQ(sent.body[60], 0);  // the NUL
        // Sender id, seat and watch number are the user's.
        EXPECT_EQ(sent.body[3], 7);
        // Seat 0 and watch number -1, each as 16 bits with the high byte first.
        EXPECT_EQ((Bytes{sent.body[4], sent.body[5], sent.body[6], sent.body[7]}),
                  (Bytes{0, 0, 0xFF, 0xFF}));
        // One line more: the echo, in the sender's face and size.
        ASSERT_EQ(Chat().Model().Lines().size(), shownBefore + 1);
        EXPECT_EQ(ShownLines().back(), "甲(a1)说：hi");
        EXPECT_EQ(Chat().Model().Lines().back().style.face, u"宋体");
        EXPECT_EQ(Chat().Model().Lines().back().style.points, 9);
        EXPECT_TRUE(Chat().Model().Input().empty());
    }
}

TEST_F(ChatPane, EchoShowsTheSendersFaceAndColour) {
    AddMe();
    ChatMessageBody body;
    // Sender 9 is not among the players, so the face, colour and size must come from the message
    // itself.
    body.senderId = 9;
    CopyTextField(body.face, "黑体");
    body.colour = 0x0000FF; // red as 0x00BBGGRR
    body.size = 12;
    body.styles[0] = 1;
    const Bytes block = PackChatMessage(body, "乙(b2)说：你好");
    Receive(MSG_CHAT, block);
    const ChatLine& line = Chat().Model().Lines().back();
    EXPECT_EQ(ShownLines().back(), "乙(b2)说：你好");
    EXPECT_EQ(line.style.face, u"黑体");
    EXPECT_EQ(line.style.rgb, 0xFF0000u);
    EXPECT_EQ(line.style.points, 12);
    EXPECT_TRUE(line.style.bold);
    EXPECT_FALSE(line.style.aboutMe);
}

TEST_F(ChatPane, WatcherSpeaksAsWatcher) {
    AddMe(true);
    PlayerRole = ROLE_WATCHER;
    Say("hi");
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(TextOf(host.sent[0]), "甲(a1[旁观])说：hi");
    // In GBK the nickname takes 2 bytes, the bracketed name with its watcher mark 10, the two
    // characters after it 4 and "hi" 2, which makes 18.
    EXPECT_EQ(host.sent[0].body[45], 18);
    EXPECT_EQ(host.sent[0].body[6], 0); // watch number 3
    EXPECT_EQ(host.sent[0].body[7], 3);
}

TEST_F(ChatPane, NothingIsSentNorShownWhereChatCannotGo) {
    const struct {
        const char* name;
        std::int16_t local;
        std::int16_t reconnecting;
        bool me;
    } cases[] = {
        {"local", 1, 0, true}, {"reconnecting", 0, 1, true}, {"no own record", 0, 0, false}};
    for (const auto& c : cases) {
        // The cases share one fixture. Dropping the manager removes the user added by the case
        // before, without which "no own record" would still find him.
        CSingletonGameParas::releasePlayerManager();
        if (c.me)
            AddMe();
        LocalMode = c.local;
        Reconnecting = c.reconnecting;
        host.sent.clear();
        Say("hi");
        EXPECT_TRUE(host.sent.empty()) << c.name;
        EXPECT_TRUE(Chat().Model().Lines().empty()) << c.name;
        // The typed text is gone even though nothing was sent: Enter empties the input in these
        // states too.
        EXPECT_TRUE(Chat().Model().Input().empty()) << c.name;
    }
}

TEST_F(ChatPane, LongLineIsCutToFourHundredBytesEvenInsideACharacter) {
    AddMe();
    // 399 bytes typed (the input holds no more): "x" and 199 two-byte characters. The speaker
    // "甲(a1)说：" is 10 bytes, so the line is 409 bytes and the cut at 400 splits a character.
    std::string typed = "x";
    for (int i = 0; i < 199; ++i)
        typed += "\xe6\xb1\x89"; // a two-byte GBK character, typed as UTF-8
    Chat().Type(typed);
    EXPECT_EQ(Chat().Model().Input().size(), 399u);
    Chat().PressEnter();
    harness.PumpUntilIdle();
    ASSERT_EQ(host.sent.size(), 1u);
    const SentChat& sent = host.sent[0];
    // 48 bytes of fixed part, 400 of text and the NUL. The length 400 is 0x0190, so its two bytes
    // are 0x01 and 0x90.
    ASSERT_EQ(sent.body.size(), 449u);
    EXPECT_EQ(sent.body[44], 400 >> 8);
    EXPECT_EQ(sent.body[45], 400 & 0xFF);
    EXPECT_EQ(sent.body[448], 0);
    // Bytes 10.. are "x" then pairs; byte 399 of the text is the lead byte of a character.
    EXPECT_TRUE(IsGbkLeadByte(sent.body[48 + 399]));
    EXPECT_EQ(TextOf(sent), (std::string("甲(a1)说：") + Utf8ToGbk(typed)).substr(0, 400));
}

TEST_F(ChatPane, ReceivedChatThatIsShortOrUnterminated) {
    AddMe();
    ChatMessageBody body;
    Bytes block = PackChatMessage(body, "abc");
    block.back() = 'd'; // no NUL: the last byte stands for it
    Receive(MSG_CHAT, block);
    ASSERT_EQ(ShownLines().size(), 1u);
    EXPECT_EQ(ShownLines()[0], "abc");
    // 48 bytes are the fixed part alone; with the NUL a message needs at least 49.
    Receive(MSG_CHAT, Bytes(48, 0)); // shorter than record and NUL
    Receive(MSG_CHAT_EARLY, block);  // reaches the panes only as MSG_CHAT
    EXPECT_EQ(ShownLines().size(), 1u);
}

TEST_F(ChatPane, TableNotices) {
    PlayerRecord& me = AddMe();
    AddPerson(20, "b2", "乙", ROLE_PLAYER, 1, -1);
    AddPerson(30, "w3", "丙", ROLE_WATCHER, -1, 0);
    // The rows run in order on one set of people, so the row in which watcher 30 leaves has to
    // come after those that need him. An entering or disconnected opponent changes the
    // disconnected word; the user, watchers and strangers leave it alone. A short body or an
    // unknown id gives no line.
    const struct {
        const char* name;
        std::int16_t type;
        Bytes body;
        std::uint8_t disconnectedBefore;
        const char* line; // nullptr: none
        std::uint32_t rgb;
        std::uint8_t disconnectedAfter;
    } cases[] = {
        {"opponent enters", MSG_USER_ENTER, UserStatus(20), 1, "b2 进来了!", 0, 0},
        {"the user enters", MSG_USER_ENTER, UserStatus(7), 1, "a1 进来了!", 0, 1},
        {"a watcher enters", MSG_USER_ENTER, UserStatus(30), 1, "w3 进来了!", 0, 1},
        {"a stranger enters", MSG_USER_ENTER, UserStatus(99), 1, nullptr, 0, 1},
        {"short enter", MSG_USER_ENTER, Bytes(7, 0), 1, nullptr, 0, 1},
        {"player off line", MSG_USER_OFFLINE, UserStatus(20), 0, "b2断线了，请稍候……", 0xFF0000, 1},
        {"watcher off line", MSG_USER_OFFLINE, UserStatus(30), 0, "w3断线了，请稍候……", 0xFF0000,
         0},
        {"stranger off line", MSG_USER_OFFLINE, UserStatus(99), 0, nullptr, 0, 0},
        {"leaves", MSG_USER_LEAVE, UserLeave(30), 0, "w3 离开了!", 0, 0},
        {"stranger leaves", MSG_USER_LEAVE, UserLeave(99), 0, nullptr, 0, 0},
        {"short leave", MSG_USER_LEAVE, Bytes(11, 0), 0, nullptr, 0, 0},
        {"half score", MSG_ANTI_ADDICTION, AntiAddiction(0, 1), 0,
         "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分减半！", 0xFF0000, 0},
        {"no score", MSG_ANTI_ADDICTION, AntiAddiction(0, 2), 0,
         "防沉迷提示：您连续游戏时间累计大于三小时，接下来的赢分为0！", 0xFF0000, 0},
        {"other notice", MSG_ANTI_ADDICTION, AntiAddiction(0, 3), 0, nullptr, 0, 0},
        {"other seat", MSG_ANTI_ADDICTION, AntiAddiction(1, 1), 0, nullptr, 0, 0},
        {"short notice", MSG_ANTI_ADDICTION, Bytes(3, 0), 0, nullptr, 0, 0},
        {"person enters", MSG_PERSON_ENTER,
         PersonRecordBytes({40, "n4", "丁", ROLE_WATCHER, -1, 1}), 0, "n4 进来了!", 0, 0},
        {"own person enter", MSG_PERSON_ENTER,
         PersonRecordBytes({7, "a1", "甲", ROLE_PLAYER, 0, -1}), 0, nullptr, 0, 0},
        {"short person enter", MSG_PERSON_ENTER, Bytes(255, 0), 0, nullptr, 0, 0},
    };
    for (const auto& c : cases) {
        // Set afresh for each row, so a row's result does not depend on what the one before left
        // behind.
        OpponentDisconnected = c.disconnectedBefore;
        const std::size_t before = Chat().Model().Lines().size();
        Receive(c.type, c.body);
        EXPECT_EQ(OpponentDisconnected, c.disconnectedAfter) << c.name;
        if (c.line == nullptr) {
            EXPECT_EQ(Chat().Model().Lines().size(), before) << c.name;
            // Without a new line, back() would be a line from an earlier row.
            continue;
        }
        ASSERT_EQ(Chat().Model().Lines().size(), before + 1) << c.name;
        EXPECT_EQ(ShownLines().back(), c.line) << c.name;
        EXPECT_EQ(Chat().Model().Lines().back().style.rgb, c.rgb) << c.name;
        EXPECT_FALSE(Chat().Model().Lines().back().style.bold) << c.name;
    }
    // A watching user gets no anti-addiction notice.
    me.watchno = 2;
    const std::size_t before = Chat().Model().Lines().size();
    // The same message gave the half score line in the table above; just the user's watch number
    // has changed since.
    Receive(MSG_ANTI_ADDICTION, AntiAddiction(0, 1));
    EXPECT_EQ(Chat().Model().Lines().size(), before);
}

TEST_F(ChatPane, LeaveNoticeStillFindsTheWatcherTheInfoViewRemoves) {
    AddMe();
    AddPerson(30, "w3", "丙", ROLE_WATCHER, -1, 0);
    // The notice needs the name from the person's record, and the same message removes that
    // record. The chat view therefore has to handle it before the record goes, and both results
    // are checked after one Receive.
    Receive(MSG_USER_LEAVE, UserLeave(30));
    EXPECT_EQ(ShownLines().back(), "w3 离开了!");
    EXPECT_EQ(Players().FindById(30), nullptr);
}

TEST_F(ChatPane, LinesOfTheOtherParts) {
    AddMe();
    CVorChatImp& pane = ChatView().GetChatImp();
    // The connection's and the host's red lines: first two style words 1.
    ChatFontInfo red;
    InitChatFontInfo(red);
    red.colour = 255;
    red.styles[0] = red.styles[1] = 1;
    pane.AddLine(&red, "与服务器的连接断开，正在重新连接……");
    pane.AddLine(&red, "系统消息\r\n第二行");
    // The hall's advert line: its record's colour reaches the control swapped.
    ChatFontInfo advert;
    InitChatFontInfo(advert);
    advert.colour = 255;
    pane.AddLinkLine(&advert, "http://example.test/adv?a=1&b=2", "今日<b>活动</b>");
    // The call writes the swapped colour back into the caller's record: 0x0000FF becomes 0xFF0000.
    EXPECT_EQ(advert.colour, 0xFF0000u);

    const auto& lines = Chat().Model().Lines();
    // Three calls give three lines, so the line break inside the system message did not split it.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].style.rgb, 0xFF0000u);
    EXPECT_TRUE(lines[0].style.bold);
    EXPECT_EQ(ShownLines()[1], "系统消息  第二行"); // CR and LF as blanks
    EXPECT_EQ(lines[2].kind, ChatLine::Kind::Link);
    EXPECT_EQ(ShownLines()[2], "今日<b>活动</b>"); // literal, never markup
    EXPECT_EQ(lines[2].style.rgb, 0xFF0000u);
    EXPECT_EQ(lines[2].linkTarget, "http://example.test/adv?a=1&b=2");
}

TEST_F(ChatPane, LinkClicksOpenWebAddressesOnly) {
    CRecordingDesktopOpener opener;
    CVorChatImp& pane = ChatView().GetChatImp();
    const char* addresses[] = {"http://a.test/x", "HTTPS://b.test/y;$(id)", "file:///etc/passwd",
                               "javascript:alert(1)", "http://c.test/a b"};
    for (const char* address : addresses) {
        ChatFontInfo font;
        InitChatFontInfo(font);
        pane.AddLinkLine(&font, address, "link");
        // A click on a link line counts as handled even if its address is then refused, so the
        // opener's list is what tells the two apart. The scheme is matched without regard to case,
        // and the address with a blank is not opened.
        EXPECT_TRUE(Chat().ClickLink(Chat().Model().Lines().back().serial));
        harness.PumpUntilIdle();
    }
    EXPECT_EQ(opener.Addresses(),
              (std::vector<std::string>{"http://a.test/x", "HTTPS://b.test/y;$(id)"}));
    ChatFontInfo font;
    InitChatFontInfo(font);
    pane.AddLine(&font, "plain");
    EXPECT_FALSE(Chat().ClickLink(Chat().Model().Lines().back().serial));
}

// Stands in for the window that gets the user's choice: it notes both parameters of each
// WM_ACTIONCHOSEN and still passes the message on to CWnd.
class ActionWindow : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> chosen;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ACTIONCHOSEN)
            chosen.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST_F(ChatPane, ActionLinkClickPostsTheRequestToItsWindow) {
    ActionWindow view;
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0));
    int request = 0;
    ChatActionLink link{};
    link.kind = 1;
    link.window = static_cast<std::int32_t>(view.GetSafeHwnd());
    CopyTextField(link.text, "乙 送给您 (鲜花) ！");
    link.linkStart = 8;
    link.linkEnd = 400; // past the text: clamped
    // The pointer is carried through as an opaque value and comes back in WPARAM; the case
    // compares the address and not what it points to.
    link.request = &request;
    ChatView().GetChatImp().AddActionLinkLine(&link);
    std::memset(&link, 0, sizeof link); // the control keeps its own copy

    const ChatLine& line = Chat().Model().Lines().back();
    EXPECT_EQ(line.kind, ChatLine::Kind::ActionLink);
    EXPECT_EQ(ShownLines().back(), "乙 送给您 (鲜花) ！");
    EXPECT_EQ(line.linkStart, 8u);
    EXPECT_EQ(line.linkEnd, line.text.size());
    ASSERT_TRUE(Chat().ClickLink(line.serial));
    // The choice is posted, not sent, so it reaches the window when the queue runs.
    harness.PumpUntilIdle();
    ASSERT_EQ(view.chosen.size(), 1u);
    EXPECT_EQ(view.chosen[0].first, reinterpret_cast<WPARAM>(&request));
    EXPECT_EQ(view.chosen[0].second, 0);
}

TEST_F(ChatPane, ControlTextIsLiteralBoundedAndKeepsTheLastThousandLines) {
    CVorChatImp& pane = ChatView().GetChatImp();
    ChatFontInfo font;
    InitChatFontInfo(font);
    std::memset(font.face, 'F', sizeof font.face); // unterminated face
    font.size = 500;
    pane.AddLine(&font, "\x81\x20\xff"); // broken GBK
    // 0x81 opens a two-byte character, but a blank cannot complete it, so it becomes U+FFFD and
    // the blank survives. 0xFF becomes U+FFFD as well.
    EXPECT_EQ(Chat().Model().Lines()[0].text, u"\uFFFD \uFFFD");
    EXPECT_EQ(Chat().Model().Lines()[0].style.face, std::u16string(20, u'F'));
    // A size of 500 is out of range and falls back to 9 points. These checks come before the loop,
    // which pushes this line out.
    EXPECT_EQ(Chat().Model().Lines()[0].style.points, 9);
    for (int i = 0; i < 1200; ++i)
        pane.AddLine(&font, std::to_string(i).c_str());
    ASSERT_EQ(Chat().Model().Lines().size(), 1000u);
    // With the broken line above, 1201 lines were added and the oldest 201 dropped: that line and
    // the numbers 0 to 199.
    EXPECT_EQ(ShownLines().front(), "200");
    EXPECT_EQ(ShownLines().back(), "1199");
}

TEST_F(ChatPane, InputIsCutOnCharacterBoundariesAndTakesInsertedTextAtTheCaret) {
    CVorChatImp& pane = ChatView().GetChatImp();
    Chat().Type("ab");
    pane.InsertInputText("甲[a1],");
    EXPECT_EQ(Chat().Model().Input(), "ab甲[a1],");
    Chat().Type("\xf0\x9f\x98\x80"); // a face GBK lacks
    EXPECT_EQ(Chat().Model().Input(), "ab甲[a1],?");
    // The input holds 10 bytes here: "ab", 7 inserted and the "?". So 386 are added to reach 396.
    std::string many(396 - Chat().Model().Input().size(), 'x');
    pane.InsertInputText(many.c_str());
    ASSERT_EQ(Chat().Model().Input().size(), 396u);
    pane.InsertInputText("汉汉"); // room for one character and a half
    // The limit is 399 bytes, which leaves 3. The first character takes 2, and the second would
    // need a byte too many, so it is left out whole.
    EXPECT_EQ(Chat().Model().Input().size(), 398u);
    EXPECT_EQ(GbkWholeCharacterPrefix(Chat().Model().Input(), 398), 398u);
}

class FailedChat : public TableFixture {
protected:
    // The makers must be replaced before the frame exists, as its views create their controls
    // while they are made. An empty pointer stands for a control that could not be created.
    void BeforeFrame() override {
        harness.Backend().RegisterHostedKind(HostedKind::Chat, [](const HostedControlSpec&) {
            return std::unique_ptr<IHostedControl>();
        });
        harness.Backend().RegisterHostedKind(HostedKind::PersonList, [](const HostedControlSpec&) {
            return std::unique_ptr<IHostedControl>();
        });
    }
};

TEST_F(FailedChat, ViewsLiveOnWithoutControlsAndLaterCallsDoNothing) {
    std::vector<std::string> texts;
    for (const auto& box : boxes.Boxes())
        texts.push_back(box.text);
    // Looked up by text, so neither the order of the boxes nor further ones matter.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "创建聊天错误"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "创建人员列表错误"), texts.end());
    EXPECT_TRUE(ChatView().GetSafeHwnd() != 0 && InfoView().GetSafeHwnd() != 0);
    EXPECT_EQ(ChatView().GetChatImp().GetChatControl(), nullptr);
    EXPECT_EQ(InfoView().GetListImp().GetListControl(), nullptr);
    AddMe();
    ChatFontInfo font;
    InitChatFontInfo(font);
    // From here on the calls and messages would normally end in one of the two controls; with none
    // there they must return quietly.
    ChatView().GetChatImp().AddLine(&font, "x");
    ChatView().GetChatImp().InsertInputText("x");
    ChatView().GetChatImp().Move(0, 0, 10, 10);
    Receive(MSG_PERSON_LIST, PersonRecordBytes({20, "b2", "乙", ROLE_PLAYER, 1, -1}));
    Receive(MSG_CHAT, PackChatMessage(ChatMessageBody{}, "x"));
    EXPECT_NE(Players().FindById(20), nullptr); // the registry still learns the person
    // Both views still take their messages: the frame's receivers are the two views.
    EXPECT_EQ(frame.Receivers(), ExpectedReceivers());
}

} // namespace
