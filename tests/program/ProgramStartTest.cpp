// The program's start by hand on a file, headless: the application's start-up with the program's
// hooks, the command line as the shell or a user gives it, the game window of the local table and
// the file on its board, as the user then sees it.

#include "program/GameProgram.h"

#include "app/CommandLine.h"
#include "app/ExeModule.h"
#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "app/TavironApp.h"
#include "model/ArmyDiagram.h"
#include "model/BasePiece.h"
#include "model/PlayerManager.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Archive.h"
#include "platform/files/Directory.h"
#include "platform/files/File.h"
#include "platform/files/Module.h"
#include "platform/files/Registry.h"
#include "platform/gdi/Resources.h"
#include "platform/sound/Sound.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "res/ModuleResources.h"
#include "social/SocialPanes.h"
#include "window/ArmyBoardWindow.h"
#include "window/ButtonBoard.h"
#include "window/ButtonBoardImp.h"
#include "window/DialogInformation.h"
#include "window/DialogTest.h"
#include "window/MainFrame.h"

#include "../platform/files/HallRegistry.h"
#include "../platform/files/RepositoryModule.h"
#include "../platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::map<PointCode, std::pair<PieceKind, std::int16_t>>;

// Every piece on the board model: point code -> (kind, owner).
Cells Pieces() {
    Cells pieces;
    for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions())
        pieces[code] = {piece->GetKind(), piece->GetOwner()};
    return pieces;
}

// Counts the plays of the move sound (501) among the sounds the program plays.
class MoveSoundCounter final : public ISoundOutput {
public:
    MoveSoundCounter() {
        HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(501), "WAVE");
        const auto* bytes = static_cast<const std::uint8_t*>(
            resource ? LockResource(LoadResource(nullptr, resource)) : nullptr);
        if (bytes != nullptr)
            DecodeWave(bytes, SizeofResource(nullptr, resource), m_move);
    }
    void Play(std::shared_ptr<const WaveSound> wave) override {
        (wave->samples == m_move.samples ? moves : others)++;
    }
    void Stop() override {}
    bool Knows() const { return !m_move.samples.empty(); }
    int moves = 0;
    int others = 0;

private:
    WaveSound m_move;
};

// A layout whose 25 cells hold kinds that differ from the default army's order.
LayoutRecord SampleLayout() {
    LayoutRecord layout;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        layout.point[i] =
            CBasePoint(CResumeManager::kLayoutCells[i][0], CResumeManager::kLayoutCells[i][1])
                .GetCode();
        layout.kind[i] = static_cast<PieceKind>((i * 5) % 12 - 2);
    }
    return layout;
}

// The layout as the user's pieces of colour 0 on the board (local play turns nothing).
Cells LayoutCells(const LayoutRecord& layout) {
    Cells cells;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i)
        cells[layout.point[i]] = {layout.kind[i], 0};
    return cells;
}

MoveRecord Move(std::int16_t code, std::int16_t seat, CBasePoint from, CBasePoint to,
                std::int16_t round, std::int16_t result = FIGHT_PLAIN) {
    MoveRecord move;
    move.code = code;
    move.seat = seat;
    move.result = result;
    move.from = from.GetCode();
    move.to = to.GetCode();
    move.round = round;
    return move;
}

// Two seats: seat 0's commander walks down the middle in three steps, seat 1's engineer in two.
GameRecord TwoSeatRecord() {
    GameRecord record;
    record.names[0] = "甲";
    record.names[1] = "乙";
    record.playerCount = 2;
    record.playerColours[1] = 1;
    const auto place = [&record](int entry, CBasePoint point, PieceKind kind, std::int16_t owner) {
        record.startCodes[entry] = point.GetCode();
        record.startKinds[entry] = kind;
        record.startOwners[entry] = owner;
    };
    place(0, {8, 12}, 9, 0);
    place(1, {8, 4}, 1, 1);
    record.moves = {Move(MOVE_STEP, 0, {8, 12}, {8, 11}, 1), Move(MOVE_STEP, 1, {8, 4}, {8, 5}, 1),
                    Move(MOVE_STEP, 0, {8, 11}, {8, 10}, 2), Move(MOVE_STEP, 1, {8, 5}, {8, 6}, 2),
                    Move(MOVE_STEP, 0, {8, 10}, {8, 9}, 3)};
    return record;
}

class ProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetGameOptions();
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        InstallModuleResources();
        InstallBoardWindowFactory();
        InstallSocialPanes();
        // The repository's skin, loaded once for the process at a table of four, as the local
        // table loads it.
        static const bool skinLoaded = [] {
            UseRepositoryModulePath();
            SeatCount = 4;
            const bool loaded = GetSkin() != nullptr && GetSkin()->m_hFrameBack != nullptr;
            SeatCount = 0;
            return loaded;
        }();
        ASSERT_TRUE(skinLoaded);
        // The program's own folders: registry, data, runtime and the program's folder.
        SetRegistryFile(m_folder.Path() + "/registry");
        // The hall's install folder, as a hall writes it; without it the window reports the
        // missing hall.
        SetHallAppPath(m_folder.WindowsPath());
        setenv("XDG_DATA_HOME", (m_folder.Path() + "/data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", m_folder.Path().c_str(), 1);
        std::filesystem::create_directories(m_folder.Path() + "/bin");
        SetModuleFilePath(m_folder.WindowsPath() + "bin\\junqi");
        SetSoundOutput(&m_sound);
        ASSERT_TRUE(m_sound.Knows());
    }
    void TearDown() override {
        Exit();
        std::filesystem::current_path(m_previousDirectory);
        SetSoundOutput(nullptr);
        SetModuleFilePath("");
        SetRegistryFile("");
        ExeModule().Term();
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        ResetSharedWords();
        ResetGameOptions();
    }

    // The start-up on a command line with the program's hooks; the posted messages (the
    // looped-back replay among them) are handled before it returns.
    void Start(const std::string& commandLine) {
        m_app = std::make_unique<CTavironApp>();
        m_program = std::make_unique<CGameProgram>();
        m_app->SetCommandLine(commandLine);
        m_app->SetStartupHooks(m_program->Hooks());
        m_started = m_app->InitInstance();
        m_harness.PumpUntilIdle();
    }
    void Exit() {
        if (!m_app)
            return;
        m_app->ExitInstance();
        m_program.reset();
        m_app.reset();
    }
    // The command line that the program's arguments make.
    static std::string FromArguments(const std::string& argument) {
        const char* const arguments[] = {"junqi", argument.c_str()};
        return CommandLineFromArguments(2, arguments);
    }
    void EnterFolder() { std::filesystem::current_path(m_folder.Path()); }

    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(AfxGetMainWnd()); }
    CButtonBoard& Bar() const { return *Frame()->GetMainView().GetButtonBoardImp()->GetBar(); }
    void Click(int id) {
        CBitmapViewer* control = Bar().GetControl(id);
        ASSERT_NE(control, nullptr) << id;
        CRect rect;
        control->GetClientRect(&rect);
        m_harness.Click(control->GetSafeHwnd(), rect.CenterPoint());
        m_harness.PumpUntilIdle();
    }
    template <class Dialog> std::vector<Dialog*> OpenDialogs() const {
        std::vector<Dialog*> found;
        for (CWnd* window = Frame()->GetWindow(GW_HWNDFIRST); window != nullptr;
             window = window->GetWindow(GW_HWNDNEXT))
            if (auto* dialog = dynamic_cast<Dialog*>(window))
                found.push_back(dialog);
        return found;
    }

    std::string WindowsPath(const std::string& name) const { return m_folder.WindowsPath() + name; }
    void WriteLayout(const std::string& name, LayoutRecord layout) const {
        CFile file;
        ASSERT_TRUE(file.Open(WindowsPath(name).c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        CResumeManager::Instance()->SerializeLayout(archive, layout);
        archive.Close();
    }
    void WriteRecord(const std::string& name, GameRecord record) const {
        CFile file;
        ASSERT_TRUE(file.Open(WindowsPath(name).c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        CResumeManager::Instance()->SerializeRecord(archive, record);
        archive.Close();
    }

    TemporaryFolder m_folder;
    std::filesystem::path m_previousDirectory = std::filesystem::current_path();
    HeadlessWindowHarness m_harness;
    CRecordingMessageBoxes m_boxes;
    CScriptedFileDialogs m_files;
    MoveSoundCounter m_sound;
    std::unique_ptr<CTavironApp> m_app;
    std::unique_ptr<CGameProgram> m_program;
    BOOL m_started = FALSE;
};

// ---- the path from the command line

enum class Loaded { Layout, Record, Nothing };

struct PathCase {
    const char* name;
    // The command line: the program's argument made into it, or the text as given.
    bool fromArgument;
    // "{}" stands for the temporary folder in the form the case needs: a POSIX path for an
    // argument, the Windows path for a text.
    std::string line;
    bool inFolder; // the current directory is the temporary folder
    Loaded loaded;
    std::vector<std::string> boxes;
};

class StartPathTest : public ProgramStartTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(StartPathTest, NamesTheFileThatIsLoaded) {
    const PathCase& c = GetParam();
    WriteLayout("mine.jqrd", SampleLayout());
    WriteRecord("GAME.JQR", TwoSeatRecord());
    if (c.inFolder)
        EnterFolder();
    std::string line = c.line;
    if (const auto slot = line.find("{}"); slot != std::string::npos)
        line.replace(slot, 2, c.fromArgument ? m_folder.Path() + "/" : m_folder.WindowsPath());
    Start(c.fromArgument ? FromArguments(line) : line);

    // The local table opens whatever the file holds.
    ASSERT_TRUE(m_started);
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(LocalMode, 1);
    EXPECT_EQ(GameType, 104);
    EXPECT_EQ(CSingletonGameParas::getPlayerManager()->GetMe()->id, 10u);
    EXPECT_STREQ(reinterpret_cast<const char*>(m_app->ListHead + 15), "执子色");
    EXPECT_EQ(m_boxes.Texts(), c.boxes);
    const std::int16_t state = CResumeManager::Instance()->LayoutState;
    switch (c.loaded) {
    case Loaded::Layout:
        EXPECT_EQ(state, LAYOUT_OWN);
        EXPECT_EQ(Pieces(), LayoutCells(SampleLayout()));
        EXPECT_EQ(SeatCount, 4);
        break;
    case Loaded::Record:
        EXPECT_EQ(state, LAYOUT_RECORD);
        EXPECT_EQ(SeatCount, 2);
        EXPECT_EQ(Pieces(), (Cells{{CBasePoint(8, 9).GetCode(), {9, 0}},
                                   {CBasePoint(8, 6).GetCode(), {1, 1}}}));
        break;
    case Loaded::Nothing:
        EXPECT_EQ(state, LAYOUT_NONE);
        EXPECT_TRUE(Pieces().empty());
        EXPECT_EQ(SeatCount, 4);
        break;
    }
}

const std::vector<std::string> readFailed{"文件读取失败！"};

const PathCase pathCases[] = {
    // As the shell passes a file: the argument becomes its full path in quotation marks.
    {"QuotedAbsolute", true, "{}mine.jqrd", false, Loaded::Layout, {}},
    {"QuotedFromRelative", true, "mine.jqrd", true, Loaded::Layout, {}},
    {"QuotedRecordInCapitals", true, "{}GAME.JQR", false, Loaded::Record, {}},
    // As a user may type it: plain, absolute from the root's backslash or relative.
    {"PlainAbsolute", false, "{}mine.jqrd", false, Loaded::Layout, {}},
    {"PlainRelative", false, "mine.jqrd", true, Loaded::Layout, {}},
    {"QuotedByHand", false, "\"{}mine.jqrd\"", false, Loaded::Layout, {}},
    // A last character outside "A" to "z" goes: a digit, a byte of a two-byte character.
    {"TrailingDigit", false, "{}mine.jqrd7", false, Loaded::Layout, {}},
    {"TrailingByte", false, "{}mine.jqrd\xC6", false, Loaded::Layout, {}},
    {"TrailingDigitOfARecord", false, "{}GAME.JQR2", false, Loaded::Record, {}},
    // What cannot be opened: a layout silently, a record with the reader's message.
    {"MissingLayout", false, "{}none.jqrd", false, Loaded::Nothing, {}},
    {"MissingRecord", false, "{}none.jqr", false, Loaded::Nothing, readFailed},
};

INSTANTIATE_TEST_SUITE_P(CommandLines, StartPathTest, ::testing::ValuesIn(pathCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what the board then shows

// The record's two seats replace the four of the local table; the placeholder players stay, and
// the steps walk the record by its own seat count.
TEST_F(ProgramStartTest, ATwoSeatRecordAfterTheFourPlaceholders) {
    WriteRecord("duel.jqr", TwoSeatRecord());
    Start(FromArguments(m_folder.Path() + "/duel.jqr"));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(SeatCount, 2);
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    for (const auto& [seat, id] :
         {std::pair<std::int16_t, std::uint32_t>{0, 10}, {1, 3}, {2, 1}, {3, 14}}) {
        const PlayerRecord* player = players->FindByViewSeat(seat);
        ASSERT_NE(player, nullptr) << seat;
        EXPECT_EQ(player->id, id);
    }
    // Five moves, two seats: the last is round 3's move of seat 0, step 3 * 2 + 0.
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    EXPECT_EQ(diagram->GetLastStep(), 6);
    EXPECT_EQ(diagram->GetShownStep(), 6);
    EXPECT_EQ(diagram->GetRound(), 3);
    EXPECT_EQ(PendingMoves, 0);
    const Cells end{{CBasePoint(8, 9).GetCode(), {9, 0}}, {CBasePoint(8, 6).GetCode(), {1, 1}}};
    const Cells beforeLast{{CBasePoint(8, 10).GetCode(), {9, 0}},
                           {CBasePoint(8, 6).GetCode(), {1, 1}}};
    const Cells twoBefore{{CBasePoint(8, 10).GetCode(), {9, 0}},
                          {CBasePoint(8, 5).GetCode(), {1, 1}}};
    EXPECT_EQ(Pieces(), end);
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), beforeLast);
    EXPECT_EQ(diagram->GetShownStep(), 5);
    Click(CButtonBoard::kStepBack);
    EXPECT_EQ(Pieces(), twoBefore);
    EXPECT_EQ(diagram->GetShownStep(), 4);
    Click(CButtonBoard::kStepForward);
    Click(CButtonBoard::kStepForward);
    EXPECT_EQ(Pieces(), end);
    EXPECT_TRUE(m_boxes.Texts().empty());
}

// Four seats; a chain of moves that plays only in file order, a flag taken and an army given up
// on the way, all in silence; then the last move alone is announced, as it would be on its own.
struct LastMoveCase {
    const char* name;
    MoveRecord last;
    std::set<std::int16_t> armiesLeft;
    int moveSounds;
    std::vector<std::string> notices; // the notice boxes
    std::vector<std::string> hints;
};

class ReplayAnnouncementTest : public ProgramStartTest,
                               public ::testing::WithParamInterface<LastMoveCase> {};

TEST_P(ReplayAnnouncementTest, OnlyTheLastMoveIsAnnounced) {
    const LastMoveCase& c = GetParam();
    GameRecord record;
    record.names[0] = "红";
    record.names[1] = "绿";
    record.playerCount = 4;
    for (std::int16_t seat = 0; seat < 4; ++seat)
        record.playerColours[seat] = seat;
    const auto place = [&record](int entry, CBasePoint point, PieceKind kind, std::int16_t owner) {
        record.startCodes[entry] = point.GetCode();
        record.startKinds[entry] = kind;
        record.startOwners[entry] = owner;
    };
    place(0, {8, 12}, 9, 0);  // seat 0's commander, the chain's piece
    place(1, {7, 1}, 8, 0);   // seat 0's general, before seat 2's headquarters
    place(2, {7, 16}, -2, 0); // seat 0's flag
    place(3, {7, 0}, -2, 2);  // seat 2's flag
    place(4, {8, 4}, 2, 2);   // seat 2's lieutenant
    place(5, {5, 8}, 3, 1);   // seat 1's captain
    place(6, {6, 15}, 7, 1);  // seat 1's general, beside seat 0's flag
    place(7, {11, 8}, 4, 3);  // seat 3's major
    record.moves = {
        Move(MOVE_STEP, 0, {8, 12}, {8, 11}, 1),
        Move(MOVE_STEP, 1, {5, 8}, {6, 8}, 1),
        Move(MOVE_STEP, 2, {8, 4}, {8, 5}, 1),
        Move(MOVE_STEP, 3, {11, 8}, {10, 8}, 1),
        // Seat 0 takes seat 2's flag: seat 2's army leaves the board.
        Move(MOVE_STEP, 0, {7, 1}, {7, 0}, 2, FIGHT_FLAG_TAKEN),
        Move(MOVE_STEP, 1, {6, 8}, {6, 9}, 2),
        // Seat 3 gives up: its army leaves the board.
        Move(MOVE_ARMY_OUT, 3, {0, 0}, {0, 0}, 2, ARMY_OUT_GAVE_UP),
        Move(MOVE_STEP, 0, {8, 11}, {8, 10}, 3),
        c.last,
    };
    WriteRecord("four.jqr", record);
    Start(FromArguments(m_folder.Path() + "/four.jqr"));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(PendingMoves, 0);
    // Each move put its piece down under its own step, round * 4 + seat: the chain's second
    // step found its piece where the first had left it.
    const auto& placed = CSingletonGameParas::getDiagram()->GetPlacedPieces();
    const std::map<std::int32_t, CBasePoint> putDown = {{4, {8, 11}}, {5, {6, 8}}, {6, {8, 5}},
                                                        {7, {10, 8}}, {8, {7, 0}}, {9, {6, 9}},
                                                        {12, {8, 10}}};
    for (const auto& [step, point] : putDown) {
        const auto found = placed.find(step);
        ASSERT_NE(found, placed.end()) << step;
        EXPECT_EQ(found->second.count(point.GetCode()), 1u) << step;
    }
    std::set<std::int16_t> armies;
    for (const auto& [code, piece] : Pieces())
        armies.insert(piece.second);
    EXPECT_EQ(armies, c.armiesLeft);
    EXPECT_EQ(m_sound.moves, c.moveSounds);
    EXPECT_EQ(m_sound.others, 0);
    std::vector<std::string> notices;
    for (const CDialogInformation* notice : OpenDialogs<CDialogInformation>())
        notices.push_back(notice->GetText());
    EXPECT_EQ(notices, c.notices);
    std::vector<std::string> hints;
    for (const CDialogTest* hint : OpenDialogs<CDialogTest>())
        hints.push_back(hint->GetText());
    EXPECT_EQ(hints, c.hints);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{});
}

const LastMoveCase lastMoves[] = {
    {"Step", Move(MOVE_STEP, 1, {6, 9}, {6, 10}, 3), {0, 1}, 1, {}, {}},
    {"Forfeit",
     Move(MOVE_FORFEIT, 1, {0, 0}, {0, 0}, 3),
     {0, 1},
     1,
     {},
     {"[绿]放弃了上一步的走子资格!"}},
    // A flag taken: the move sound, and again with the notice of the captured seat.
    {"FlagTaken",
     Move(MOVE_STEP, 1, {6, 15}, {7, 16}, 3, FIGHT_FLAG_TAKEN),
     {1},
     2,
     {"[红]的阵地被敌军占领！"},
     {}},
};

INSTANTIATE_TEST_SUITE_P(LastMoves, ReplayAnnouncementTest, ::testing::ValuesIn(lastMoves),
                         [](const auto& info) { return std::string(info.param.name); });

// A read-only layout loads like any other. Saving over it fails, and the failure is reported;
// the file keeps its bytes, the board its pieces, and the layout can still be saved elsewhere.
TEST_F(ProgramStartTest, AReadOnlyLayoutLoadsAndASaveOverItLosesNothing) {
    WriteLayout("kept.jqrd", SampleLayout());
    const std::string bytes = m_folder.Read("kept.jqrd");
    ASSERT_TRUE(SetFileAttributes(WindowsPath("kept.jqrd").c_str(), FILE_ATTRIBUTE_READONLY));
    Start(FromArguments(m_folder.Path() + "/kept.jqrd"));
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);
    EXPECT_EQ(Pieces(), LayoutCells(SampleLayout()));
    EXPECT_TRUE(m_boxes.Texts().empty());

    m_files.Script(WindowsPath("kept.jqrd"));
    Click(CButtonBoard::kSaveLayout);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"棋局保存失败"});
    EXPECT_EQ(m_folder.Read("kept.jqrd"), bytes);
    EXPECT_EQ(Pieces(), LayoutCells(SampleLayout()));
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);

    m_files.Script(WindowsPath("copy.jqrd"));
    Click(CButtonBoard::kSaveLayout);
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"棋局保存失败", "保存成功"}));
    EXPECT_EQ(m_folder.Read("copy.jqrd"), bytes);
}

} // namespace
