/*
 * Checks the draw offer, score and options dialogs against a table of four in round 7, with the
 * connection marked as up. Game messages are posted to the board, or dialogs are opened directly,
 * and then buttons, keys and the harness clock act on them. What comes out is read from the
 * recording host's list of sends, the dialogs' own texts and rows, the shared option variables and
 * the options file in the case's temporary folder. The harness has to be pumped between an action
 * and its check, since posted messages take effect only then.
 */
#include "MainWindowFixture.h"

#include "model/ArmyDiagram.h"
#include "model/ResumeManager.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "platform/ui/Button.h"
#include "protocol/WireBytes.h"
#include "window/ArmyBoardImp.h"
#include "window/DialogPeace.h"
#include "window/DialogScore.h"
#include "window/DialogSet.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Every open top-level window of that class, top first.
template <class Dialog> std::vector<Dialog*> OpenDialogs(CWnd& anyTopLevel) {
    // Any top-level window will do as the start: the walk first jumps to the front of its siblings
    // and then follows them down, keeping those that cast to Dialog.
    std::vector<Dialog*> found;
    for (CWnd* window = anyTopLevel.GetWindow(GW_HWNDFIRST); window != nullptr;
         window = window->GetWindow(GW_HWNDNEXT))
        if (auto* dialog = dynamic_cast<Dialog*>(window))
            found.push_back(dialog);
    return found;
}

// Each case starts online with the user at seat 0 and round 7, which is why the expected draw
// messages begin with 0, 7.
class RoundDialogsTest : public MainWindowTest {
protected:
    // A message as the connection code hands it to the board.
    void PostToBoard(std::int16_t type, const std::vector<std::uint8_t>& body) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        auto* message = new CMessageRev(header, body.data());
        // The single share goes to the receiver, so the message must not be touched after the
        // post. PostToView differs: it keeps a second share to count.
        message->SetRefCount(1);
        ::PostMessage(View().GetBoardImp()->GetHwnd(), WM_GAMEMSG,
                      reinterpret_cast<WPARAM>(message), 0);
        m_harness.PumpUntilIdle();
    }
    CDialogScore* OpenScore() {
        // Null stands for no score window; with several open it would be the topmost.
        const auto open = OpenDialogs<CDialogScore>(*m_frame);
        return open.empty() ? nullptr : open.front();
    }
    void SetUp() override {
        MainWindowTest::SetUp();
        SeatFour();
        OpenWindow();
        // Comes after OpenWindow, which installs the recording host; from here on sends are framed
        // and land in m_host.sent.
        GoOnline();
        CSingletonGameParas::getDiagram()->SetRound(7);
    }
    // A click on the dialog's button at that index in creation order (0 is the close mark).
    void ClickButton(CSkinnedDialog& dialog, std::size_t index) {
        // Stops before the indexing below if the dialog has fewer buttons than expected.
        ASSERT_LT(index, dialog.GetButtons().size());
        CBitmapViewer& button = *dialog.GetButtons()[index];
        CRect rect;
        button.GetClientRect(&rect);
        m_harness.Click(button.GetSafeHwnd(), rect.CenterPoint());
    }
    static std::vector<std::string> Captions(const CSkinnedDialog& dialog) {
        std::vector<std::string> captions;
        for (const auto& button : dialog.GetButtons())
            captions.push_back(button->GetCaption());
        return captions;
    }
};

// ---- the draw offer

enum class DrawAct { First, Second, CloseMark, TimeOut };

// One way to end a draw dialog. With request true the user is making the offer, otherwise
// answering one; sent is the complete list of messages expected, empty when nothing may go out.
struct DrawCase {
    const char* name;
    bool request;
    DrawAct act;
    std::vector<SentMessage> sent;
};

class DrawChoiceTest : public RoundDialogsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawChoiceTest, SendsTheModesMessageOnceAndCloses) {
    const DrawCase& c = GetParam();
    auto* dialog = new CDialogPeace();
    dialog->SetRequestMode(c.request);
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    // The two modes share the question and its countdown but differ in window title and button
    // captions.
    const char* windowText = c.request ? "" : "和棋应答";
    ASSERT_EQ(OpenDialogs<CDialogPeace>(*m_frame), std::vector<CDialogPeace*>{dialog});
    EXPECT_EQ(dialog->GetWindowTextString(), windowText);
    EXPECT_EQ(dialog->GetDlgItem(1001)->GetWindowTextString(), "[30]您真的要和棋么？");
    EXPECT_EQ(Captions(*dialog), c.request ? (std::vector<std::string>{"", "确定", "取消"})
                                           : (std::vector<std::string>{"", "同意", "不同意"}));
    switch (c.act) {
    case DrawAct::First:
        ClickButton(*dialog, 1);
        break;
    case DrawAct::Second:
        ClickButton(*dialog, 2);
        break;
    case DrawAct::CloseMark:
        ClickButton(*dialog, 0);
        break;
    case DrawAct::TimeOut:
        // The countdown starts at 30, so after 29 seconds it reads 30 - 29 = 1 and the dialog is
        // still open with nothing sent. The last 1000 ms then bring it to its end.
        m_harness.Advance(29000);
        ASSERT_EQ(OpenDialogs<CDialogPeace>(*m_frame), std::vector<CDialogPeace*>{dialog});
        EXPECT_EQ(dialog->GetDlgItem(1001)->GetWindowTextString(), "[1]您真的要和棋么？");
        EXPECT_TRUE(m_host.sent.empty());
        m_harness.Advance(1000);
        break;
    }
    m_harness.PumpUntilIdle();
    EXPECT_TRUE(OpenDialogs<CDialogPeace>(*m_frame).empty());
    // Comparing the whole list also catches a message sent twice, for example once by the button
    // and again on closing.
    EXPECT_EQ(m_host.sent, c.sent);
}

// The body holds the sender's seat, the round and, in an answer, 1 for agreement or 0 for refusal.
// Closing or timing out an answer counts as a refusal and is sent; doing the same to a request
// sends nothing.
const DrawCase drawCases[] = {
    {"RequestConfirmed", true, DrawAct::First, {{MSG_DRAW_OFFER, WireOf(DrawBody{0, 7, 0})}}},
    {"RequestCancelled", true, DrawAct::Second, {}},
    {"RequestClosed", true, DrawAct::CloseMark, {}},
    {"RequestTimedOut", true, DrawAct::TimeOut, {}},
    {"AnswerAgreed", false, DrawAct::First, {{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 1})}}},
    {"AnswerRefused", false, DrawAct::Second, {{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 0})}}},
    {"AnswerClosed", false, DrawAct::CloseMark, {{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 0})}}},
    {"AnswerTimedOut", false, DrawAct::TimeOut, {{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 0})}}},
};

// The case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Choices, DrawChoiceTest, ::testing::ValuesIn(drawCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundDialogsTest, DrawDialogsTakeTheBoardsPlaceAndSize) {
    auto* dialog = new CDialogPeace();
    ASSERT_TRUE(dialog->ShowModeless());
    m_harness.PumpUntilIdle();
    CRect window;
    dialog->GetWindowRect(&window);
    // Centred on a 1024 by 768 screen: (1024 - 220) / 2 = 402 and (768 - 115) / 2 = 326, rounded
    // down, so the window spans 402,326 to 622,441.
    EXPECT_EQ(window, CRect((1024 - 220) / 2, (768 - 115) / 2, (1024 - 220) / 2 + 220,
                            (768 - 115) / 2 + 115));
    CRect first;
    dialog->GetButtons()[1]->GetWindowRect(&first);
    // GetWindowRect gives screen coordinates, while the expected place is counted from the client
    // area.
    dialog->ScreenToClient(&first);
    CRect client;
    dialog->GetClientRect(&client);
    // The first choice is 58 by 21, in a button row 138 wide that is centred. In a client area 220
    // wide it would run from (220 - 138) / 2 = 41 to 99.
    EXPECT_EQ(first, CRect((client.Width() - 138) / 2, client.Height() - 46,
                           (client.Width() - 138) / 2 + 58, client.Height() - 25));
    dialog->DestroyWindow();
}

// Offers from two seats open two answer dialogs; each answers for itself and the other stays.
TEST_F(RoundDialogsTest, TwoAnswerDialogsAnswerIndependently) {
    // The first field is the offering seat: 1 is 绿方 and 2 is 蓝方, the nicknames the two questions
    // must show.
    PostToBoard(MSG_DRAW_OFFER, WireOf(DrawBody{1, 7, 0}));
    PostToBoard(MSG_DRAW_OFFER, WireOf(DrawBody{2, 7, 0}));
    std::vector<CDialogPeace*> open = OpenDialogs<CDialogPeace>(*m_frame);
    ASSERT_EQ(open.size(), 2u);
    std::vector<std::string> questions;
    for (CDialogPeace* dialog : open)
        questions.push_back(dialog->GetText());
    // Both lists are sorted so that the check does not depend on which dialog lies on top.
    std::sort(questions.begin(), questions.end());
    std::vector<std::string> expected{"“绿方”要和棋，您同意么？", "“蓝方”要和棋，您同意么？"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(questions, expected);
    // Either dialog may be first here, because the answer carries the user's own seat and not the
    // seat that asked.
    ClickButton(*open[0], 1);
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 1})}}));
    EXPECT_TRUE(IsWindow(open[1]->GetSafeHwnd()));
    ClickButton(*open[1], 2);
    // The list grows over the test, so the earlier agreement must still stand alone before the new
    // refusal.
    EXPECT_EQ(m_host.sent,
              (std::vector<SentMessage>{{MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 1})},
                                        {MSG_DRAW_ANSWER, WireOf(DrawBody{0, 7, 0})}}));
}

// ---- the score

// The 656 body: row r, seat s holds (10 r + s), negative for the odd seats.
std::vector<std::uint8_t> SampleScore() {
    std::vector<std::uint8_t> bytes(WireSize<ScoreRecord>);
    // The rows lie one after another with four bytes to a value. Row 2, seat 1 goes to offset 4 *
    // (4 * 2 + 1) = 36 and holds -21. As the values differ by row and seat, a mixed-up column
    // shows, and the negative ones show a lost sign.
    for (int row = 0; row < ScoreRecord::Rows; ++row)
        for (int seat = 0; seat < ScoreRecord::Seats; ++seat)
            PutInt32(bytes, 4 * (ScoreRecord::Seats * row + seat),
                     (row * 10 + seat) * (seat % 2 == 1 ? -1 : 1));
    return bytes;
}

// The seat count to play with and the table the dialog must then show, one inner list per seat.
struct ScoreCase {
    const char* name;
    std::int16_t seats;
    std::vector<std::vector<std::string>> rows;
};

class ScoreRowsTest : public RoundDialogsTest, public ::testing::WithParamInterface<ScoreCase> {};

// Columns: name, round (row 1), total (2), wins (3), draws (5), losses (4).
TEST_P(ScoreRowsTest, ShowsOneRowPerSeatWithDrawsBeforeLosses) {
    const ScoreCase& c = GetParam();
    // Replaces the 4 that SeatFour set, and must do so before the message arrives and the rows are
    // filled.
    SeatCount = c.seats;
    PostToBoard(MSG_SCORE, SampleScore());
    CDialogScore* dialog = OpenScore();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetRows(), c.rows);
    EXPECT_EQ(GameState, 0);
    CRect window;
    dialog->GetWindowRect(&window);
    // Centred across at (1024 - 290) / 2 = 367, but only a quarter of the free height down: (768 -
    // 150) / 4 = 154, rounded down.
    EXPECT_EQ(window.TopLeft(), CPoint((1024 - 290) / 2, (768 - 150) / 4));
    EXPECT_EQ(dialog->GetExStyle() & WS_EX_LAYERED, WS_EX_LAYERED);
    dialog->DestroyWindow();
}

// Seat order with user names, not nicknames; seat 1 is name3 because SeatFour places the players
// that way. The values after the name come from record rows 1, 2, 3, 5 and 4, hence 50 before 40.
const std::vector<std::string> row0{"name1", "10", "20", "30", "50", "40"};
const std::vector<std::string> row1{"name3", "-11", "-21", "-31", "-51", "-41"};
const std::vector<std::string> row2{"name2", "12", "22", "32", "52", "42"};
const std::vector<std::string> row3{"name4", "-13", "-23", "-33", "-53", "-43"};

// The seat count decides the number of rows, not the players present: four are seated in the
// two-seat case as well.
const ScoreCase scoreCases[] = {
    {"TwoSeats", 2, {row0, row1}},
    {"FourSeats", 4, {row0, row1, row2, row3}},
    // A count beyond the record's four seats reads no further than the record.
    {"MoreSeatsThanTheRecordHolds", 9, {row0, row1, row2, row3}},
};

INSTANTIATE_TEST_SUITE_P(Seats, ScoreRowsTest, ::testing::ValuesIn(scoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoundDialogsTest, ScoreOfASeatWithoutAPlayerHasAnEmptyName) {
    // Dropping the manager removes the players of SetUp, so the user's id has to be set again
    // below. SeatCount stays 4, and seat 2 is left without a player.
    CSingletonGameParas::releasePlayerManager();
    AddPlayer(10, 0, "红方", "name1");
    AddPlayer(3, 1, "绿方", "name3");
    AddPlayer(14, 3, "紫方", "name4");
    Players().SetMyId(10);
    PostToBoard(MSG_SCORE, SampleScore());
    CDialogScore* dialog = OpenScore();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetRows().size(), 4u);
    // The row of the empty seat keeps its place and its scores, so the seats after it do not move
    // up.
    EXPECT_EQ(dialog->GetRows()[2][0], "");
    EXPECT_EQ(dialog->GetRows()[2][1], "12");
    dialog->DestroyWindow();
}

enum class ScoreClose { Button, CloseMark, Enter, Escape };

// "关闭", the close mark, Enter and Escape all take the window away, buttons and object with it;
// nothing else does, however long it stays.
TEST_F(RoundDialogsTest, ScoreStaysUntilTheUserClosesIt) {
    // Each pass posts a fresh score and relies on the previous window being gone, since OpenScore
    // looks only at the topmost one.
    for (const ScoreClose how :
         {ScoreClose::Button, ScoreClose::CloseMark, ScoreClose::Enter, ScoreClose::Escape}) {
        PostToBoard(MSG_SCORE, SampleScore());
        CDialogScore* dialog = OpenScore();
        ASSERT_NE(dialog, nullptr);
        // Two minutes on the harness clock, four times the draw dialog's countdown, must leave the
        // very same window open.
        m_harness.Advance(120000);
        ASSERT_EQ(OpenScore(), dialog);
        ASSERT_EQ(Captions(*dialog), (std::vector<std::string>{"", "关闭"}));
        switch (how) {
        case ScoreClose::Button:
            ClickButton(*dialog, 1);
            break;
        case ScoreClose::CloseMark:
            ClickButton(*dialog, 0);
            break;
        case ScoreClose::Enter:
            // The key press names no window, so the dialog is given the focus first.
            dialog->SetFocus();
            m_harness.KeyPress(VK_RETURN);
            break;
        case ScoreClose::Escape:
            dialog->SetFocus();
            m_harness.KeyPress(VK_ESCAPE);
            break;
        }
        m_harness.PumpUntilIdle();
        // The number printed on failure is the position in ScoreClose, 0 for the button up to 3
        // for Escape.
        EXPECT_EQ(OpenScore(), nullptr) << static_cast<int>(how);
    }
}

// ---- the options

std::string ReadOptionsFile(const TemporaryFolder& folder) {
    // If the file does not exist nothing is read and the result is an empty string, which the
    // cases below take to mean that nothing was saved.
    std::ifstream in(folder.Path() + "/chnGame.ini", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class OptionsDialogTest : public RoundDialogsTest {
protected:
    // Runs the dialog modally; `step` acts on the open dialog and ends it.
    int Run(const std::function<void(CDialogSet&)>& step) {
        // Queued before DoModal, which does not return until the dialog ends; the step therefore
        // has to run from inside the modal loop. It finds the dialog by its title, as the object
        // below is out of its reach.
        m_harness.WhenIdle([&] {
            auto* dialog = dynamic_cast<CDialogSet*>(CWnd::FindWindow(nullptr, "选项"));
            ASSERT_NE(dialog, nullptr);
            step(*dialog);
        });
        CDialogSet dialog;
        return dialog.DoModal();
    }
    void ClickControl(CDialogSet& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        ASSERT_NE(control, nullptr) << id;
        CRect rect;
        control->GetClientRect(&rect);
        m_harness.Click(control->GetSafeHwnd(), rect.CenterPoint());
    }
    // Stands in for the folder browser, giving the scripted answer and keeping each request for
    // inspection.
    CScriptedFileDialogs m_browser;
};

// Option values set before the dialog opens, and the control states they must produce.
struct OptionsStart {
    std::uint8_t sound, onTop;
    std::int16_t saveType;
    UINT soundCheck, topCheck;
    int radio; // 0 none
};

// Save types 1 to 3 select radio buttons 362 to 364, that is 361 + type. A value outside that
// range, such as 7, selects none, and GetCheckedRadioButton then returns 0.
TEST_F(OptionsDialogTest, OpensWithTheOptionsAsTheyAre) {
    const OptionsStart cases[] = {
        {1, 0, 1, BST_CHECKED, BST_UNCHECKED, 362},
        {0, 1, 2, BST_UNCHECKED, BST_CHECKED, 363},
        {1, 1, 3, BST_CHECKED, BST_CHECKED, 364},
        {0, 0, 7, BST_UNCHECKED, BST_UNCHECKED, 0},
    };
    for (const OptionsStart& c : cases) {
        SoundOn = c.sound;
        ShowOnTop = c.onTop;
        SaveType = c.saveType;
        Run([&](CDialogSet& dialog) {
            EXPECT_EQ(dialog.IsDlgButtonChecked(360), c.soundCheck);
            EXPECT_EQ(dialog.IsDlgButtonChecked(361), c.topCheck);
            EXPECT_EQ(dialog.GetCheckedRadioButton(362, 364), c.radio) << c.saveType;
            dialog.EndDialog(IDCANCEL);
        });
    }
}

TEST_F(OptionsDialogTest, OkAppliesTheControlsAndRewritesTheFile) {
    // No control is clicked for this folder, so it has to come through the rewriting of the file
    // unchanged.
    ManualPath = "\\records\\";
    EXPECT_EQ(Run([&](CDialogSet& dialog) {
                  ClickControl(dialog, 360); // sound off
                  ClickControl(dialog, 361); // on top
                  ClickControl(dialog, 364); // do not save
                  ClickControl(dialog, IDOK);
              }),
              IDOK);
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(ShowOnTop, 1);
    EXPECT_EQ(SaveType, 3);
    // The choice must reach the open frame at once, both in its window style and in the backend's
    // record of it.
    EXPECT_TRUE(m_frame->GetExStyle() & WS_EX_TOPMOST);
    EXPECT_TRUE(m_harness.Backend().Record(m_frame->GetSafeHwnd())->staysOnTop);
    // Resetting first makes sure that the values checked next come from the file and not from what
    // the dialog left in memory.
    ResetGameOptions();
    LoadGameOptions();
    EXPECT_EQ(SoundOn, 0);
    EXPECT_EQ(ShowOnTop, 1);
    EXPECT_EQ(SaveType, 3);
    EXPECT_EQ(ManualPath, "\\records\\");

    // Off again: the frame leaves the topmost band at once.
    Run([&](CDialogSet& dialog) {
        // The option was just loaded as 1, so the box opens checked and one click clears it.
        ClickControl(dialog, 361);
        ClickControl(dialog, IDOK);
    });
    EXPECT_EQ(ShowOnTop, 0);
    EXPECT_FALSE(m_frame->GetExStyle() & WS_EX_TOPMOST);
}

TEST_F(OptionsDialogTest, OkWithoutAChangeStillWritesTheFileAndCancelWritesNothing) {
    // Cancel runs first, while there is no file yet; after an OK an empty result could no longer
    // be expected.
    Run([&](CDialogSet& dialog) { ClickControl(dialog, IDCANCEL); });
    EXPECT_EQ(ReadOptionsFile(m_folder), "");
    Run([&](CDialogSet& dialog) { ClickControl(dialog, IDOK); });
    EXPECT_NE(ReadOptionsFile(m_folder).find("savetype"), std::string::npos);
}

// A folder pick: the path before, the browser's answer (nullopt when the user cancels it), the
// folder it must open in and the path stored afterwards.
struct BrowseCase {
    const char* name;
    std::string manualPath;
    std::optional<std::string> picked;
    std::string startFolder; // empty: the executable's folder
    std::string stored;
};

class OptionsBrowseTest : public OptionsDialogTest,
                          public ::testing::WithParamInterface<BrowseCase> {};

// A pick is stored and saved at once, even when the dialog is then cancelled.
TEST_P(OptionsBrowseTest, StoresAPickedFolderWithItsBackslash) {
    const BrowseCase& c = GetParam();
    ManualPath = c.manualPath;
    // The answer has to be in place before the dialog runs, because the browse button asks for it
    // during the click.
    m_browser.ScriptFolder(c.picked);
    HWND owner = 0;
    Run([&](CDialogSet& dialog) {
        // Taken while the dialog is open, since its window is gone once Run returns.
        owner = dialog.GetSafeHwnd();
        ClickControl(dialog, 359);
        ClickControl(dialog, IDCANCEL);
    });
    // Ends the case here if the browser was not asked exactly once, as the next line indexes the
    // request.
    ASSERT_EQ(m_browser.FolderRequests().size(), 1u);
    const FolderBrowseRequest& request = m_browser.FolderRequests()[0];
    EXPECT_EQ(request.owner, owner);
    EXPECT_EQ(request.title, "棋谱保存位置");
    // With no saved path, browsing starts in the temporary folder, where the fixture has placed
    // the module path.
    EXPECT_EQ(request.startFolder, c.startFolder.empty() ? m_folder.WindowsPath() : c.startFolder);
    EXPECT_EQ(ManualPath, c.stored);
    const std::string saved = ReadOptionsFile(m_folder);
    if (c.picked) {
        // Clears the path in memory so that the comparison proves the pick was written, although
        // the dialog itself was cancelled.
        ResetGameOptions();
        LoadGameOptions();
        EXPECT_EQ(ManualPath, c.stored);
    } else {
        // Cancelling the browser leaves the path as it was and creates no file.
        EXPECT_EQ(saved, "");
    }
}

const BrowseCase browseCases[] = {
    {"FromTheSavedFolder", "\\old\\", std::string("\\new"), "\\old\\", "\\new\\"},
    {"FromTheExecutablesFolder", "", std::string("\\new"), "", "\\new\\"},
    {"Root", "\\old\\", std::string("\\"), "\\old\\", "\\"},
    // The second byte of 表 is 0x5C: the name does not end in a backslash.
    {"LastCharacterHidesABackslash", "\\old\\", std::string("\\棋谱表"), "\\old\\", "\\棋谱表\\"},
    {"Cancelled", "\\old\\", std::nullopt, "\\old\\", "\\old\\"},
};

INSTANTIATE_TEST_SUITE_P(Browse, OptionsBrowseTest, ::testing::ValuesIn(browseCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
