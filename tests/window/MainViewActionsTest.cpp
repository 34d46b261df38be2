// The main view's side of the magic actions against a stand-in for the social panes' shows: the
// avatar show rectangles of the seats, the received actions and chosen links handed on, every
// message released once, and the sends gated on local mode or the server's sequences.

#include "MainWindowFixture.h"

#include "window/MainViewShows.h"

namespace {

// Stands in for the shows the view owns. It logs received requests by copy and chosen ones by
// address, answers the picture size a test has set, and leaves the remaining calls without effect.
class FakeShows final : public CMainViewShows {
public:
    void OnActionRequest(const ActionRequest& request) override { received.push_back(request); }
    const std::string* FindActionName(std::int32_t, std::int32_t) override { return nullptr; }
    const ActionRequest* FindQueuedRequest(std::int16_t, std::int32_t, std::int32_t) override {
        return nullptr;
    }
    void PlayChosen(const ActionRequest* request) override { chosen.push_back(request); }
    void GetBoardSize(int& width, int& height) override {
        width = 400;
        height = 300;
    }
    void ShowActionBoard(const CRect&, std::uint32_t) override {}
    CSize AvatarPictureSize() override { return picture; }
    void OnAvatarData(std::span<const std::uint8_t>) override {}
    void PlaceAvatars() override {}

    // Tests change this between queries. At zero by zero the action rectangle is just the seat's
    // own.
    CSize picture{0, 0};
    std::vector<ActionRequest> received;
    // Holds bare addresses, so a request has to outlive the comparison made with it.
    std::vector<const ActionRequest*> chosen;
};

class MainViewActions : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        MainViewPaneMakers makers;
        // The view takes ownership of the object; m_shows only borrows it and is good for as long
        // as the view keeps it.
        makers.shows = [this](CMainView*, CBaseTool*) -> std::unique_ptr<CMainViewShows> {
            auto shows = std::make_unique<FakeShows>();
            m_shows = shows.get();
            return shows;
        };
        // Must come before OpenWindow, which is when the maker is called; the assertion below
        // proves that it ran.
        CMainView::SetPaneMakers(std::move(makers));
        SeatFour();
        OpenWindow();
        ASSERT_NE(m_shows, nullptr);
    }
    void TearDown() override {
        // The makers are set on the class, not on one view. Left in place, they would call a
        // lambda holding a pointer to this finished test.
        CMainView::SetPaneMakers({});
        MainWindowTest::TearDown();
    }
    std::vector<SentMessage> SentActions() const {
        std::vector<SentMessage> actions;
        // Other message types may be in the host's log, so only the actions are kept, in the order
        // sent.
        for (const SentMessage& sent : m_host.sent)
            if (sent.type == MSG_ACTION)
                actions.push_back(sent);
        return actions;
    }

    FakeShows* m_shows = nullptr;
};

TEST_F(MainViewActions, ActionShowRectsGrowToThePictureAndStayInsideTheWindow) {
    const CSkinManager& skin = *GetSkin();
    ASSERT_EQ(skin.m_szWindow.cy, 738);
    // The left seat is 96 by 96. A picture of 100 adds 2 on each side, giving 10 to 110; one of
    // 101 still starts at 10, as 5 halved is 2, and the odd pixel goes to the right and bottom.
    ASSERT_EQ(CRect(skin.m_left.show), CRect(12, 429, 108, 525));
    const struct {
        std::uint32_t person;
        CSize picture;
        CRect seat, action;
    } cases[] = {
        // Bottom (the user), left, top, right; an id no label shows takes the top's.
        {10, CSize(0, 0), CRect(skin.m_bottom.show), CRect(skin.m_bottom.show)},
        {3, CSize(100, 100), CRect(skin.m_left.show), CRect(10, 427, 110, 527)},
        {3, CSize(101, 101), CRect(skin.m_left.show), CRect(10, 427, 111, 528)},
        {1, CSize(200, 150), CRect(skin.m_top.show), CRect(0, 15, 200, 165)},
        {14, CSize(120, 400), CRect(skin.m_right.show), CRect(440, 0, 560, 400)},
        {999, CSize(0, 0), CRect(skin.m_top.show), CRect(skin.m_top.show)},
        // Below the window's height: pulled up; the right edge is never checked.
        {10, CSize(100, 700), CRect(skin.m_bottom.show), CRect(450, 38, 550, 738)},
        {14, CSize(1200, 10), CRect(skin.m_right.show), CRect(0, 42, 1200, 138)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.person << " " << c.picture.cx << "x" << c.picture.cy);
        // Set through the borrowed pointer before the view is asked. On the right seat, centred on
        // y 90, a picture 400 high would start at -110 and is moved to 0; on the bottom seat one
        // 700 high ends at 738 and so starts at 38.
        m_shows->picture = c.picture;
        EXPECT_EQ(View().GetSeatShowRect(c.person), c.seat);
        EXPECT_EQ(View().GetActionShowRect(c.person), c.action);
    }
}

TEST_F(MainViewActions, ReceivedActionsAndChosenLinksGoToTheShowsAndEveryMessageIsReleasedOnce) {
    ActionRequest request;
    request.serial = 12;
    request.category = 1;
    request.actionId = 7;
    request.senderId = 3;
    const std::vector<std::uint8_t> full = WireOf(request);
    const std::vector<std::uint8_t> bodies[] = {
        {},
        std::vector<std::uint8_t>(full.begin(), full.end() - 1),
        full,
        std::vector<std::uint8_t>(400, 0)};
    // Eight messages are posted and two records arrive. A body one byte short of the record is
    // dropped just like an empty one, yet each message must still be released exactly once.
    for (const std::int16_t type : {MSG_ACTION, MSG_ACTION_RESULT})
        for (const auto& body : bodies)
            EXPECT_EQ(PostToView(type, body), 1) << type << " " << body.size();
    // The full record and the over-long body reached the shows, nothing else did.
    ASSERT_EQ(m_shows->received.size(), 2u);
    EXPECT_EQ(m_shows->received[0], request);

    // SendMessage returns after the handler has run, so the local request is still alive. The
    // second call passes a null pointer, which must not reach the shows.
    View().SendMessage(WM_ACTIONCHOSEN, reinterpret_cast<WPARAM>(&request));
    View().SendMessage(WM_ACTIONCHOSEN, 0);
    EXPECT_EQ(m_shows->chosen, (std::vector<const ActionRequest*>{&request}));
}

TEST_F(MainViewActions, SendsGoOutInLocalModeOrOnceTheSequencesCame) {
    ActionRequest request;
    request.serial = 3;
    request.actionId = 9;
    request.senderId = 10;
    // Local mode: looped back.
    View().SendMagicAction(&request);
    ASSERT_EQ(SentActions().size(), 1u);
    EXPECT_EQ(SentActions()[0].body, WireOf(request));
    // Network play: nothing before 3010, framed after it.
    GoOnline();
    View().SendMagicAction(&request);
    View().SendMagicAction(nullptr);
    // Still one: the online send made before the sequences arrived was dropped, and so was the
    // null request.
    EXPECT_EQ(SentActions().size(), 1u);
    // The body is all zeros; the arrival of the message is what opens the gate for the next send.
    EXPECT_EQ(PostToView(MSG_SEQUENCES, std::vector<std::uint8_t>(28, 0)), 1);
    View().SendMagicAction(&request);
    ASSERT_EQ(SentActions().size(), 2u);
    EXPECT_EQ(SentActions()[1].body, WireOf(request));
    EXPECT_TRUE(View().MagicEnabled());
}

} // namespace
