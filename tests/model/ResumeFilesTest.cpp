/*
 * Runs CResumeManager against real files in a temporary folder: saving and reading army layouts,
 * and loading, placing and rewriting whole game records. Expected bytes come from a writer of its
 * own, so an error made alike in saving and loading cannot hide. The fixture records message boxes
 * and answers file dialogs from a script, which has to be filled before SaveLayout is called.
 * LayoutState lives in the shared manager and decides whether a save is attempted at all.
 */
#include "ModelFixture.h"

#include "model/ResumeManager.h"
#include "platform/files/Archive.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

// An independent writer of the archive form, byte by byte, for building test files.
class ByteWriter {
public:
    // The cast to unsigned keeps the two's complement bits, so -2 is written as FE FF.
    ByteWriter& I16(int value) { return Little(static_cast<std::uint16_t>(value), 2); }
    ByteWriter& I32(std::int64_t value) { return Little(static_cast<std::uint32_t>(value), 4); }
    ByteWriter& F64(double value) {
        // Moves the bits of the double into an integer so that Little can write them in a fixed
        // byte order, whatever the host uses.
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        return Little(bits, 8);
    }
    // Writes the length in the shortest of three forms, then the text without a terminator. Length
    // 5 takes the single byte 05, 300 takes FF 2C 01, and 70000 takes FF FF FF 70 11 01 00. The
    // length counts bytes, so a Chinese character in UTF-8 counts as three.
    ByteWriter& Text(const std::string& text) {
        if (text.size() < 255) {
            m_bytes.push_back(static_cast<std::uint8_t>(text.size()));
        } else if (text.size() < 65534) {
            m_bytes.push_back(0xFF);
            I16(static_cast<int>(text.size()));
        } else {
            m_bytes.push_back(0xFF);
            I16(0xFFFF);
            I32(static_cast<std::int64_t>(text.size()));
        }
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Puts bytes in unchecked, which lets a test write a length prefix that does not match what
    // follows.
    ByteWriter& Raw(std::initializer_list<std::uint8_t> bytes) {
        m_bytes.insert(m_bytes.end(), bytes);
        return *this;
    }
    const Bytes& Get() const { return m_bytes; }

private:
    // Writes the low byte first: 611, or 0x263, in four bytes becomes 63 02 00 00.
    ByteWriter& Little(std::uint64_t value, int width) {
        for (int i = 0; i < width; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Bytes m_bytes;
};

// The defaults describe a record that loads. Each test changes just the field it is about, so a
// refusal can be put down to that field.
struct RecordShape {
    double version = 1.0;
    std::string first = "红方";
    std::string second = "Blue";
    int players = 2;
    int moves = 3;
};

// A whole record as the file format lays it out.
Bytes RecordBytes(const RecordShape& shape) {
    ByteWriter writer;
    // The order of these calls is the file format. There are two names whatever the player count
    // says, and the count comes after them.
    writer.F64(shape.version).Text(shape.first).Text(shape.second).I16(7).I32(8).I16(shape.players);
    for (int i = 0; i < shape.players; ++i)
        writer.I32(1000 + i).I16(i);
    writer.I16(0).I16(0).I16(0);
    // Seat 0's cells, seat 1's cells turned to the top, then empty entries.
    for (int i = 0; i < 100; ++i) {
        // Entries run through the 25 layout cells again for each seat, so entry 47 is cell 22 of
        // seat 1.
        const int cell = i % 25;
        const int x = CResumeManager::kLayoutCells[cell][0];
        const int y = CResumeManager::kLayoutCells[cell][1];
        // Seat 1's cells are turned half round the board, (x, y) to (16 - x, 16 - y): (7, 16)
        // becomes (9, 0), code 900. Entries from 50 on get code 0, which PlaceRecordPieces leaves
        // off the board.
        const int code = i < 25 ? x * 100 + y : i < 50 ? (16 - x) * 100 + (16 - y) : 0;
        // Kinds cycle from -2 to 9 over twelve entries, so entry 11 has kind 9 and entry 13 has
        // kind -1. This is no legal army, only a pattern that shows up a shifted entry.
        writer.I32(code).I16(i < 50 ? i / 25 : 0).I16(i < 50 ? (i % 12) - 2 : 0);
    }
    // The count comes before the moves and is written as given, so -1 produces a negative count
    // with no moves behind it. Move 2 reads: from 613, to 612, round 2, time 32.
    writer.I16(shape.moves);
    for (int i = 0; i < shape.moves; ++i)
        writer.I16(1).I16(i % 2).I16(0).I32(611 + i).I32(610 + i).I16(1 + i / 2).I16(30 + i);
    return writer.Get();
}

// Gives each test a folder of its own, four seats and no layout state. The message box and dialog
// recorders are members, so they collect from before SetUp until the test object is destroyed.
class Files : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A folder of its own: the same test of another build or checkout may run at the same
        // time.
        std::string pattern = (fs::temp_directory_path() / "junqi-files-XXXXXX").string();
        // mkdtemp creates the folder and writes its final name over the X characters in the string
        // itself, so the pattern must be writable and is read only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        // The trailing slash is part of the value: the save test compares the dialog's initial
        // folder with this string as a whole.
        ManualPath = m_folder.string() + "/";
        SeatCount = 4;
        LocalMode = 0;
    }
    void TearDown() override {
        // Leaves the folder before deleting it, in case a test has made it the current directory.
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(m_folder);
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        ModelTest::TearDown();
    }
    // An existing file of the same name is replaced, which lets a loop reuse one name for many
    // contents. The returned path can be passed straight on to the manager.
    std::string Write(const std::string& name, const Bytes& bytes) const {
        const fs::path path = m_folder / name;
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    static Bytes Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // strcpy does not check the size, so nicknames given here must fit the field. Status 4 makes
    // the person a player, as seat lookups require.
    static void AddPlayer(std::int16_t seat, const char* nickname) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = static_cast<std::uint32_t>(50 + seat);
        record.status = 4;
        record.seatno = seat;
        std::strcpy(record.nickname, nickname);
        Players()->AddPerson(record);
    }

    fs::path m_folder;
    CRecordingMessageBoxes m_boxes;
    CScriptedFileDialogs m_dialogs;
};

// The default army as a layout file: (code, kind) little-endian in file order, the cells of
// the own army area as seen from the bottom.
const Bytes kDefaultLayout = {
    0x63, 0x02, 0x00, 0x00, 0x01, 0x00, // (6, 11): 1
    0x64, 0x02, 0x00, 0x00, 0x02, 0x00, // (6, 12): 2
    0x65, 0x02, 0x00, 0x00, 0x03, 0x00, // (6, 13): 3
    0x66, 0x02, 0x00, 0x00, 0x04, 0x00, // (6, 14): 4
    0x67, 0x02, 0x00, 0x00, 0x00, 0x00, // (6, 15): 0
    0x68, 0x02, 0x00, 0x00, 0xff, 0xff, // (6, 16): -1
    0xf3, 0x03, 0x00, 0x00, 0x01, 0x00, // (10, 11): 1
    0xf4, 0x03, 0x00, 0x00, 0x02, 0x00, // (10, 12): 2
    0xf5, 0x03, 0x00, 0x00, 0x03, 0x00, // (10, 13): 3
    0xf6, 0x03, 0x00, 0x00, 0x04, 0x00, // (10, 14): 4
    0xf7, 0x03, 0x00, 0x00, 0x00, 0x00, // (10, 15): 0
    0xf8, 0x03, 0x00, 0x00, 0xff, 0xff, // (10, 16): -1
    0xc7, 0x02, 0x00, 0x00, 0x01, 0x00, // (7, 11): 1
    0x2b, 0x03, 0x00, 0x00, 0x02, 0x00, // (8, 11): 2
    0x8f, 0x03, 0x00, 0x00, 0x07, 0x00, // (9, 11): 7
    0xcb, 0x02, 0x00, 0x00, 0x09, 0x00, // (7, 15): 9
    0x2f, 0x03, 0x00, 0x00, 0x08, 0x00, // (8, 15): 8
    0x93, 0x03, 0x00, 0x00, 0x07, 0x00, // (9, 15): 7
    0x2c, 0x03, 0x00, 0x00, 0x06, 0x00, // (8, 12): 6
    0xc9, 0x02, 0x00, 0x00, 0x06, 0x00, // (7, 13): 6
    0x91, 0x03, 0x00, 0x00, 0x05, 0x00, // (9, 13): 5
    0x2e, 0x03, 0x00, 0x00, 0x05, 0x00, // (8, 14): 5
    0xcc, 0x02, 0x00, 0x00, 0xfe, 0xff, // (7, 16): -2
    0x30, 0x03, 0x00, 0x00, 0x03, 0x00, // (8, 16): 3
    0x94, 0x03, 0x00, 0x00, 0xff, 0xff, // (9, 16): -1
};

} // namespace

TEST_F(Files, TheDefaultLayoutIsSavedByteForByte) {
    SeatUser(0);
    Diagram()->PlaceDefaultArmy(0);
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    const std::string path = (m_folder / "default.jqrd").string();
    m_dialogs.Script(path);
    CRecordingDebugOutput trace;
    const fs::path before = fs::current_path();
    // The later check that the current directory has not moved would prove nothing if the test had
    // started inside the layout folder.
    ASSERT_NE(before, m_folder);
    ASSERT_TRUE(CResumeManager::Instance()->SaveLayout());
    const Bytes saved = Read(path);
    ASSERT_EQ(saved.size(), 150u);
    EXPECT_EQ(saved, kDefaultLayout);
    EXPECT_EQ(saved[0], 0x63); // 611 = 0x263
    EXPECT_EQ(saved[1], 0x02);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"保存成功"});
    ASSERT_EQ(trace.Lines().size(), 25u);
    EXPECT_EQ(trace.Lines()[0], "保存布局：point(611),value=1");
    EXPECT_EQ(trace.Lines()[22], "保存布局：point(716),value=-2");

    const FileDialogRequest& request = m_dialogs.Requests().at(0);
    EXPECT_FALSE(request.open);
    EXPECT_EQ(request.defaultExtension, "jqrd");
    EXPECT_EQ(request.fileName, "*.jqrd");
    EXPECT_EQ(request.filter, "布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||");
    EXPECT_TRUE(request.flags & OFN_HIDEREADONLY);
    EXPECT_EQ(request.initialFolder, ManualPath); // the dialog starts in the layout folder
    EXPECT_EQ(fs::current_path(), before);        // and the current directory stays
    EXPECT_EQ(CResumeManager::Instance()->LayoutState, LAYOUT_OWN);
}

// Seat 2's army stands at the top, yet the file describes it as seen from the bottom, so (9, 0) is
// saved as (7, 16) and (7, 0) as (9, 16).
TEST_F(Files, AnotherColourSavesTheSameCellsWithItsOwnKinds) {
    SeatUser(2);
    Diagram()->PlaceDefaultArmy(2);
    Diagram()->SwapPieces(CBasePoint(9, 0), CBasePoint(7, 0)); // seat 2's flag and mine swap
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    const std::string path = (m_folder / "two.jqrd").string();
    m_dialogs.Script(path);
    ASSERT_TRUE(CResumeManager::Instance()->SaveLayout());
    Bytes expected = kDefaultLayout;
    // Own cells (7, 16) and (9, 16) are entries 22 and 24: -2 and -1 exchanged.
    expected[22 * 6 + 4] = 0xFF;
    // The kind follows the four code bytes of an entry, so entry 22 has its kind at offsets 136
    // and 137, and entry 24 at 148 and 149.
    expected[22 * 6 + 5] = 0xFF;
    expected[24 * 6 + 4] = 0xFE;
    expected[24 * 6 + 5] = 0xFF;
    EXPECT_EQ(Read(path), expected);
}

// Goes through the states in turn. No layout, a foreign piece in a cell and an empty cell each
// answer false with the same message; a shown record answers false silently; an unknown state
// answers true without saving anything.
TEST_F(Files, SavingRefusesWithoutAWholeLayout) {
    SeatUser(0);
    CResumeManager* files = CResumeManager::Instance();
    EXPECT_FALSE(files->SaveLayout()); // no layout state
    files->LayoutState = LAYOUT_RECORD;
    EXPECT_FALSE(files->SaveLayout()); // a record is shown: nothing said
    files->LayoutState = 3;
    EXPECT_TRUE(files->SaveLayout()); // an unknown state: nothing done
    files->LayoutState = LAYOUT_OWN;
    Diagram()->PlaceDefaultArmy(0);
    Diagram()->AddPiece(CBasePoint(8, 16), 3, 1, 1, false); // a cell with someone else's piece
    EXPECT_FALSE(files->SaveLayout());
    // Clears the board first so that the foreign piece is gone and the missing piece at (9, 11) is
    // the only reason left to refuse.
    Diagram()->ClearAll();
    Diagram()->PlaceDefaultArmy(0);
    const CBasePoint hole(9, 11);
    Diagram()->RemovePieceAtStep(1, 0, hole, false);
    EXPECT_FALSE(files->SaveLayout());
    EXPECT_EQ(m_boxes.Texts(),
              (std::vector<std::string>{"无布局信息，无法保存", "无布局信息，无法保存",
                                        "无布局信息，无法保存"}));
    // Every refusal comes before the file dialog, so the user is not asked for a name that could
    // not be used.
    EXPECT_TRUE(m_dialogs.Requests().empty());
}

// Both cases answer false, but only the file that cannot be created brings up a message.
// Cancelling is the user's own choice and stays silent.
TEST_F(Files, CancelledOrFailingSaves) {
    SeatUser(0);
    Diagram()->PlaceDefaultArmy(0);
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    m_dialogs.Script(std::nullopt);
    EXPECT_FALSE(CResumeManager::Instance()->SaveLayout());
    m_dialogs.Script((m_folder / "missing-folder" / "x.jqrd").string());
    EXPECT_FALSE(CResumeManager::Instance()->SaveLayout());
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"棋局保存失败"});
}

TEST_F(Files, LayoutFilesReadBack) {
    const std::string path = Write("in.jqrd", kDefaultLayout);
    LayoutRecord layout;
    CRecordingDebugOutput trace;
    ASSERT_TRUE(CResumeManager::Instance()->ReadLayoutFile(path.c_str(), layout));
    EXPECT_EQ(layout.point[0], 611);
    EXPECT_EQ(layout.kind[0], 1);
    EXPECT_EQ(layout.point[24], 916);
    EXPECT_EQ(layout.kind[22], -2);
    EXPECT_EQ(trace.Lines().at(0), "加载布局：point(611),value=1");

    LayoutRecord untouched;
    // Marks the record so that a failed read which wrote anything into the first kind would show.
    // A file one byte short, an absent file and a folder must all leave the 42 standing.
    untouched.kind[0] = 42;
    Bytes shortFile(kDefaultLayout.begin(), kDefaultLayout.end() - 1);
    EXPECT_FALSE(CResumeManager::Instance()->ReadLayoutFile(Write("short.jqrd", shortFile).c_str(),
                                                            untouched));
    EXPECT_FALSE(CResumeManager::Instance()->ReadLayoutFile(
        (m_folder / "none.jqrd").string().c_str(), untouched));
    EXPECT_FALSE(CResumeManager::Instance()->ReadLayoutFile(m_folder.string().c_str(), untouched));
    EXPECT_EQ(untouched.kind[0], 42);
    // This successful read fills the same record, so it has to come after the check on the marker.
    Bytes longer = kDefaultLayout;
    longer.push_back(9); // extra bytes after the 25 entries are not read
    EXPECT_TRUE(
        CResumeManager::Instance()->ReadLayoutFile(Write("long.jqrd", longer).c_str(), untouched));
}

// Loading fills the record and the players' nicknames; the board gets its pieces only from the
// separate PlaceRecordPieces call. The two players are registered beforehand so that there are
// nicknames to replace.
TEST_F(Files, GameRecordsLoadWhole) {
    AddPlayer(0, "old0");
    AddPlayer(1, "old1");
    const std::string path = Write("game.jqr", RecordBytes({}));
    ASSERT_TRUE(CResumeManager::Instance()->LoadRecord(path.c_str()));
    const GameRecord& record = CResumeManager::Instance()->Record();
    EXPECT_EQ(record.playerCount, 2);
    EXPECT_EQ(record.playerIds[1], 1001);
    EXPECT_EQ(record.startCodes[0], 611);
    // Entry 30 lies in the second group of 25, so its owner is 30 / 25 = 1.
    EXPECT_EQ(record.startOwners[30], 1);
    EXPECT_EQ(record.startKinds[11], 9);
    EXPECT_EQ(record.startKinds[13], -1);
    ASSERT_EQ(record.moves.size(), 3u);
    EXPECT_EQ(record.moves[2].from, 613);
    EXPECT_EQ(record.moves[2].to, 612);
    EXPECT_EQ(record.moves[2].round, 2); // round comes before time in the file
    EXPECT_EQ(record.moves[2].time, 32);
    CResumeManager::Instance()->PlaceRecordPieces();
    EXPECT_EQ(Diagram()->GetPositions().size(), 50u); // code 0 is no board point
    ASSERT_NE(At(9, 0), nullptr);                     // seat 1's (7, 16) turned to the top
    EXPECT_EQ(At(9, 0)->GetOwner(), 1);
    // The piece comes from entry 47, and 47 % 12 is 11, which gives kind 9.
    EXPECT_EQ(At(9, 0)->GetKind(), (47 % 12) - 2);
    EXPECT_EQ(At(9, 0)->IsVisible(), 1);
    EXPECT_STREQ(Players()->FindByViewSeat(0)->nickname, "红方");
    EXPECT_STREQ(Players()->FindByViewSeat(1)->nickname, "Blue");
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Loads a record, writes it again and compares all the bytes. The two long names use both extended
// length forms, and they stay whole in the record even though the registry keeps only the start of
// a name.
TEST_F(Files, ARecordWritesBackTheSameBytes) {
    RecordShape shape;
    shape.first = std::string(300, 'a');    // the 16-bit length prefix
    shape.second = std::string(70000, 'b'); // the 32-bit length prefix
    shape.players = 4;
    const Bytes original = RecordBytes(shape);
    const std::string path = Write("big.jqr", original);
    ASSERT_TRUE(CResumeManager::Instance()->LoadRecord(path.c_str()));
    GameRecord copy = CResumeManager::Instance()->Record();
    EXPECT_EQ(copy.names[1].size(), 70000u);

    CFile out;
    const std::string again = (m_folder / "again.jqr").string();
    ASSERT_TRUE(out.Open(again.c_str(), CFile::modeCreate | CFile::modeWrite));
    {
        CArchive archive(&out, CArchive::store);
        CResumeManager::Instance()->SerializeRecord(archive, copy);
        // The archive is closed before the file under it, and both before the bytes are read back,
        // so nothing can still be waiting in a buffer.
        archive.Close();
    }
    out.Close();
    EXPECT_EQ(Read(again), original);
}

// The file carries only two names, so with three players the third nickname is emptied instead of
// keeping an old one. The fourth person is beyond the player count and is left alone.
TEST_F(Files, ThreePlayersLeaveTheThirdNicknameEmpty) {
    for (std::int16_t seat = 0; seat < 4; ++seat)
        AddPlayer(seat, "before");
    RecordShape shape;
    shape.players = 3;
    ASSERT_TRUE(
        CResumeManager::Instance()->LoadRecord(Write("three.jqr", RecordBytes(shape)).c_str()));
    EXPECT_STREQ(Players()->FindByViewSeat(2)->nickname, "");
    EXPECT_STREQ(Players()->FindByViewSeat(3)->nickname, "before");
}

// Versions on both sides of 1.0 are refused, each with exactly one message.
TEST_F(Files, OtherVersionsAreRefusedWithTheVersionMessage) {
    for (const double version : {0.9, 2.0}) {
        RecordShape shape;
        shape.version = version;
        EXPECT_FALSE(
            CResumeManager::Instance()->LoadRecord(Write("v.jqr", RecordBytes(shape)).c_str()));
    }
    EXPECT_EQ(m_boxes.Texts(), (std::vector<std::string>{"文件版本太低,无法进行续盘!",
                                                         "文件版本太低,无法进行续盘!"}));
}

TEST_F(Files, MalformedRecordsAreRefusedAndChangeNothing) {
    AddPlayer(0, "kept");
    // A good load comes first, so there is a record and a nickname that a failed load could
    // damage.
    ASSERT_TRUE(CResumeManager::Instance()->LoadRecord(Write("good.jqr", RecordBytes({})).c_str()));
    // Changes the loaded nickname by hand. A failed load that still copied names would write over
    // the K.
    Players()->FindByViewSeat(0)->nickname[0] = 'K';
    const std::size_t movesBefore = CResumeManager::Instance()->Record().moves.size();

    std::vector<Bytes> bad;
    // None and five are just outside the accepted range of players, and -1 tests that the count is
    // read as signed.
    for (const int players : {0, 5, -1}) {
        RecordShape shape;
        shape.players = players;
        bad.push_back(RecordBytes(shape));
    }
    RecordShape negative;
    negative.moves = -1;
    bad.push_back(RecordBytes(negative));
    // A text whose length runs past the end of the file.
    bad.push_back(ByteWriter().F64(1.0).Raw({0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x7F}).Get());
    // The prefix promises 200 bytes and only two follow, so the reader must notice the end of the
    // file in the short form too.
    bad.push_back(ByteWriter().F64(1.0).Raw({200, 'a', 'b'}).Get());
    // Every cut of a good record.
    const Bytes whole = RecordBytes({});
    // Steps one byte at a time up to length 40 and then by growing steps, which tests the header
    // closely without hundreds of files. The cut one byte before the end is added separately
    // because the steps may miss it.
    for (std::size_t length = 0; length < whole.size(); length += 1 + length / 40)
        bad.emplace_back(whole.begin(), whole.begin() + static_cast<long>(length));
    bad.emplace_back(whole.begin(), whole.end() - 1);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        EXPECT_FALSE(CResumeManager::Instance()->LoadRecord(Write("bad.jqr", bad[i]).c_str())) << i;
    }
    EXPECT_EQ(Players()->FindByViewSeat(0)->nickname[0], 'K');
    EXPECT_EQ(CResumeManager::Instance()->Record().moves.size(), movesBefore);
    // Malformed files are refused without a message, unlike files of another version. The absent
    // file comes after this check, so nothing is claimed about a message for it.
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(
        CResumeManager::Instance()->LoadRecord((m_folder / "absent.jqr").string().c_str()));
}
