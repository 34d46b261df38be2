/*
 * Drives the player registry behind Players() through adding, refilling, lookup, removal and turn
 * order. Records go in through AddPerson or, as a NetPersonRecord, through AddOrUpdatePerson, and
 * come back by seat, view seat or id. One test also sends a name through a saved game record and
 * LoadRecord. The turn and neighbour tests depend on the global SeatCount, which has to be set
 * before the call that reads it.
 */
#include "ModelFixture.h"

#include "model/NetPersonRecord.h"
#include "model/ResumeManager.h"
#include "platform/files/Archive.h"

#include <cstring>
#include <filesystem>
#include <functional>

namespace {

// InitPersonRecord runs first so that each field not named here holds its fresh value, such as -1
// for watchno and colour. strncpy stops one byte short of the field, so an overlong name never
// writes the last byte.
PlayerRecord Person(std::uint32_t id, std::int16_t status, std::int16_t seat,
                    const char* name = "") {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = id;
    record.status = status;
    record.seatno = seat;
    std::strncpy(record.username, name, sizeof record.username - 1);
    return record;
}

class PlayerRegistry : public ModelTest {};

} // namespace

// Status 4 files a record as a player and status 5 as a watcher. Seat lookups search players only,
// so seat 1 stays empty although record 2 carries that number, while lookups by id or view seat
// reach both kinds. The colour comes out equal to the seat although Person left it at -1.
TEST_F(PlayerRegistry, StatusDecidesTheTable) {
    SeatCount = 4;
    Players()->AddPerson(Person(1, 4, 0, "alice"));
    Players()->AddPerson(Person(2, 5, 1, "watcher")); // a watcher even with a seat number
    EXPECT_EQ(Players()->FindBySeat(0)->id, 1u);
    EXPECT_EQ(Players()->FindBySeat(1), nullptr);
    EXPECT_EQ(Players()->FindByViewSeat(1)->id, 2u);
    EXPECT_EQ(Players()->FindById(2)->status, 5);
    EXPECT_TRUE(Players()->HasPerson(2));
    EXPECT_TRUE(Players()->HasPlayerAt(0));
    EXPECT_FALSE(Players()->HasPlayerAt(1));
    EXPECT_EQ(Players()->ViewSeatOfSeat(0), 0);
    EXPECT_EQ(Players()->ViewSeatOfSeat(1), -1);
    EXPECT_EQ(Players()->FindBySeat(0)->colour, 0);

    // The second call finds id 2 already gone and answers false, so a repeated removal does no
    // harm.
    EXPECT_TRUE(Players()->RemoveWatcher(2));
    EXPECT_FALSE(Players()->RemoveWatcher(2));
    EXPECT_FALSE(Players()->RemoveWatcher(1)); // players are never removed
    EXPECT_FALSE(Players()->HasPerson(2));
}

// A second player on seat 2 overwrites the existing record instead of adding one. A pointer taken
// earlier stays valid but then describes the new person, so code that holds one must compare the
// id if the person matters.
TEST_F(PlayerRegistry, RefillingASeatKeepsTheRecordInPlace) {
    Players()->AddPerson(Person(1, 4, 2, "first"));
    PlayerRecord* held = Players()->FindBySeat(2);
    Players()->AddPerson(Person(9, 4, 2, "second"));
    EXPECT_EQ(Players()->FindBySeat(2), held);
    EXPECT_EQ(held->id, 9u);
    EXPECT_STREQ(held->username, "second");
    EXPECT_EQ(held->colour, 2);
    EXPECT_EQ(Players()->Players().size(), 1u);
}

// Filling the whole of each field leaves the registry no terminator to find, so each length must
// come from its own limit: 32 for the username, 20 for the school name, and the field size less
// one for the remark.
TEST_F(PlayerRegistry, TextsAreCutAndTerminated) {
    PlayerRecord source = Person(1, 4, 0);
    std::memset(source.username, 'u', sizeof source.username); // no terminator at all
    std::memset(source.school_name, 's', sizeof source.school_name);
    std::memset(source.m_sSRemark, 'r', sizeof source.m_sSRemark);
    source.colour = 3;
    Players()->AddPerson(source);
    const PlayerRecord* stored = Players()->FindBySeat(0);
    EXPECT_EQ(std::strlen(stored->username), 32u);
    EXPECT_EQ(std::strlen(stored->school_name), 20u);
    EXPECT_EQ(std::strlen(stored->m_sSRemark), sizeof stored->m_sSRemark - 1);
    EXPECT_EQ(stored->colour, 0); // the colour is the registry's, never copied

    // One byte over the limit is the closest case: 26 letters and 7 digits make 33, and the stored
    // name ends after the sixth digit, at 32.
    PlayerRecord thirtyThree = Person(2, 5, -1);
    std::memcpy(thirtyThree.username, "abcdefghijklmnopqrstuvwxyz0123456", 33);
    Players()->AddPerson(thirtyThree);
    EXPECT_STREQ(Players()->FindById(2)->username, "abcdefghijklmnopqrstuvwxyz012345");
}

TEST_F(PlayerRegistry, EverySourceKeepsTheSameLengthOfName) {
    // Each source takes a name (as long as its field allows, possibly unterminated there) and
    // answers the name the registry keeps.
    const auto hostRecord = [](const std::string& name, bool nickname) {
        PlayerRecord source = Person(1, 4, 0);
        char* field = nickname ? source.nickname : source.username;
        // The copy is bounded by the field size, so a 34-byte name fills the field to its last
        // byte and arrives with no terminator.
        std::memcpy(field, name.data(), std::min(name.size(), sizeof source.username));
        Players()->AddPerson(source);
        const PlayerRecord* kept = Players()->FindBySeat(0);
        return std::string(nickname ? kept->nickname : kept->username);
    };
    // Sends two updates for the same seat. The first fills both names with x, so the second has to
    // clear what a longer name left behind, not just write the shorter one over it.
    const auto serverRecord = [](const std::string& name, bool nickname) {
        NetPersonRecord net;
        net.id = 2;
        net.status = 4;
        net.seatno = 1;
        std::memset(net.username, 'x', sizeof net.username); // a longer name was there before
        std::memset(net.nickname, 'x', sizeof net.nickname);
        Players()->AddOrUpdatePerson(net);
        // Clearing the field first gives names shorter than the field a terminator. The name that
        // is not under test keeps its x bytes.
        std::memset(nickname ? net.nickname : net.username, 0, sizeof net.username);
        std::memcpy(nickname ? net.nickname : net.username, name.data(),
                    std::min(name.size(), sizeof net.username));
        Players()->AddOrUpdatePerson(net);
        const PlayerRecord* kept = Players()->FindBySeat(1);
        const char* field = nickname ? kept->nickname : kept->username;
        // Starts at the terminator and runs to the end of the field: after a 5-byte name, bytes 5
        // and up must all be zero, which a plain string comparison would not notice.
        for (std::size_t i = std::strlen(field); i < sizeof kept->username; ++i)
            EXPECT_EQ(field[i], '\0') << "byte " << i << " of the field after the name";
        return std::string(field);
    };
    // Takes the name through a file: SerializeRecord writes it, LoadRecord reads it and puts it in
    // the nickname of the player on seat 0. That player has to be registered beforehand, or there
    // would be no record to receive the name.
    const auto gameRecord = [](const std::string& name, bool) {
        Players()->AddPerson(Person(3, 4, 0));
        SeatCount = 2;
        GameRecord record;
        record.names[0] = name;
        record.playerCount = 1;
        const std::string path =
            (std::filesystem::temp_directory_path() / "junqi-player-names.jqr").string();
        {
            // The inner block destroys the archive first and then the file, so both are finished
            // with the path before LoadRecord opens it.
            CFile file;
            EXPECT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
            CArchive archive(&file, CArchive::store);
            CResumeManager::Instance()->SerializeRecord(archive, record);
        }
        EXPECT_TRUE(CResumeManager::Instance()->LoadRecord(path.c_str()));
        std::filesystem::remove(path);
        return std::string(Players()->FindByViewSeat(0)->nickname);
    };
    const struct {
        const char* source;
        std::function<std::string(const std::string&, bool)> keep;
        bool nickname;
        std::size_t longest; // the longest name the source can carry
    } sources[] = {
        {"host username", hostRecord, false, 34},     {"host nickname", hostRecord, true, 34},
        {"server username", serverRecord, false, 34}, {"server nickname", serverRecord, true, 34},
        {"game record", gameRecord, true, 40},
    };
    // Holds 26 + 10 + 4 = 40 characters, just enough for the longest length in the table. A larger
    // value there needs more letters here, since substr would silently return a shorter name.
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    for (const auto& source : sources)
        for (const std::size_t length :
             {std::size_t{5}, kNameLength, kNameLength + 1, kNameLength + 2, source.longest}) {
            // Skips a length the source's field cannot carry. With a limit of 32 the common
            // lengths reach 34, which the 34-byte fields hold exactly, so the guard matters once
            // the limit grows.
            if (length > source.longest)
                continue;
            const std::string name = letters.substr(0, length);
            // Names up to the limit come back whole and longer ones lose their tail: 5 stays 5,
            // while 33, 34 and 40 all become 32.
            EXPECT_EQ(source.keep(name, source.nickname), name.substr(0, kNameLength))
                << source.source << ", " << length << " bytes";
        }
}

// The first update creates the player on seat 1 and the second refills the same record in place.
TEST_F(PlayerRegistry, NetRecordsCreateOrRefill) {
    NetPersonRecord net;
    net.id = 77;
    net.status = 4;
    net.seatno = 1;
    net.watchno = -1;
    net.gamescore = 1234;
    net.value184 = 0x01020304;
    std::strcpy(net.username, "netter");
    std::memset(net.nickname, 'n', sizeof net.nickname); // unterminated on the wire
    Players()->AddOrUpdatePerson(net);
    PlayerRecord* record = Players()->FindBySeat(1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gamescore, 1234);
    EXPECT_EQ(record->colour, 1);
    EXPECT_EQ(record->deskno, -1); // left as a fresh record has it
    EXPECT_EQ(std::strlen(record->nickname), kNameLength);
    // Reads four raw bytes at offset 168 of the stored record, where value184 has to land. Moving
    // or resizing a field in front of it in PlayerRecord breaks this check. memcpy avoids reading
    // through a wrongly typed pointer.
    std::int32_t copied;
    std::memcpy(&copied, reinterpret_cast<const char*>(record) + 168, sizeof copied);
    EXPECT_EQ(copied, 0x01020304);

    // Sets two fields the update must leave alone. The second call replaces gamescore, while
    // deskno and the remark keep what was put in by hand.
    record->deskno = 5;
    std::strcpy(record->m_sSRemark, "kept");
    net.gamescore = 99;
    Players()->AddOrUpdatePerson(net);
    EXPECT_EQ(Players()->FindBySeat(1), record);
    EXPECT_EQ(record->gamescore, 99);
    EXPECT_EQ(record->deskno, 5);
    EXPECT_STREQ(record->m_sSRemark, "kept");
}

// Until the user is known, the seat is -1 and so is the turn seat, which makes IsMyTurn true.
// Callers cannot take that answer as proof that a game is running.
TEST_F(PlayerRegistry, TheUserIsFoundByNameOrId) {
    EXPECT_EQ(Players()->GetMySeat(), -1);
    EXPECT_EQ(Players()->GetMyViewSeat(), -1);
    EXPECT_TRUE(Players()->IsMyTurn()); // both -1
    // The watcher is added first, so finding id 6 by name shows that the kind of person decides
    // and not the order of adding.
    Players()->AddPerson(Person(5, 5, -1, "me"));
    Players()->AddPerson(Person(6, 4, 3, "me"));
    Players()->SetMeByName("nobody");
    EXPECT_EQ(Players()->GetMyId(), 0u);
    Players()->SetMeByName("me"); // players before watchers
    EXPECT_EQ(Players()->GetMyId(), 6u);
    EXPECT_EQ(Players()->GetMySeat(), 3);
    EXPECT_EQ(Players()->GetMe()->id, 6u);
    Players()->SetTurnSeat(3);
    EXPECT_TRUE(Players()->IsMyTurn());
    // Choosing the user by id can also select a watcher. The seat then becomes -1, although a
    // player with the same name sits on seat 3.
    Players()->SetMyId(5);
    EXPECT_EQ(Players()->GetMySeat(), -1);
    EXPECT_EQ(Players()->GetMe()->id, 5u);
}

// Seats 0, 2 and 3 are taken. Going forward from 0 passes the empty seat 1 and stops at 2; once
// seat 2 has state 1 it is passed too, giving 3. Both directions wrap round: forward from 3 gives
// 0 and back from 0 gives 3.
TEST_F(PlayerRegistry, NextTurnSkipsEmptySeatsAndArmiesThatAreOut) {
    SeatCount = 4;
    for (const std::int16_t seat : {0, 2, 3})
        Players()->AddPerson(Person(static_cast<std::uint32_t>(10 + seat), 4, seat));
    Players()->NextTurn(true);
    EXPECT_EQ(Players()->GetTurnSeat(), 0); // from the initial -1
    Players()->NextTurn(true);
    EXPECT_EQ(Players()->GetTurnSeat(), 2);
    Players()->SetTurnSeat(0);
    Players()->SetSeatState(2, 1);
    Players()->NextTurn(true);
    EXPECT_EQ(Players()->GetTurnSeat(), 3);
    Players()->NextTurn(true);
    EXPECT_EQ(Players()->GetTurnSeat(), 0);
    Players()->NextTurn(false);
    EXPECT_EQ(Players()->GetTurnSeat(), 3);
    EXPECT_EQ(Players()->GetSeatState(2), 1);
    EXPECT_EQ(Players()->GetSeatState(1), 0);
}

// The only player sits on seat 1 and is out, so the search must give up after a bounded number of
// steps and leave the turn where it was.
TEST_F(PlayerRegistry, NextTurnEndsWhenNoSeatQualifies) {
    SeatCount = 4;
    Players()->AddPerson(Person(1, 4, 1));
    Players()->SetSeatState(1, 1);
    Players()->SetTurnSeat(1);
    Players()->NextTurn(true); // would turn for ever
    EXPECT_EQ(Players()->GetTurnSeat(), 1);
    SeatCount = 0;
    Players()->NextTurn(true);
    EXPECT_EQ(Players()->GetTurnSeat(), 2); // unreduced without a seat count
}

// Nobody is added here, so the answers follow from SeatCount and the given seat alone. Forward
// wraps, 3 to 0 with four seats, but back from seat 0 answers -1, unlike NextTurn(false). A seat
// count of zero gives -1 in both directions.
TEST_F(PlayerRegistry, NeighbouringSeats) {
    struct Case {
        std::int16_t seats, seat;
        bool forward;
        std::int16_t expected;
    } cases[] = {
        {4, 3, true, 0},   {4, 0, false, -1}, {4, 1, true, 2},   {4, 1, false, 0},
        {4, -1, true, -1}, {4, 5, true, 0},   {4, 4, true, -1},  {2, 1, true, 0},
        {2, 2, true, -1},  {0, 1, true, -1},  {0, 1, false, -1}, {2, 1, false, 0},
    };
    for (const Case& c : cases) {
        SeatCount = c.seats;
        EXPECT_EQ(Players()->NextOccupiedSeat(c.seat, c.forward), c.expected)
            << c.seats << " seats, seat " << c.seat << (c.forward ? " forward" : " back");
    }
}

TEST(PlayerRecordLayout, FreshRecordValues) {
    PlayerRecord record;
    // Filling the record with 0x5A first means a field that InitPersonRecord forgets shows up as
    // garbage instead of passing by luck on zeroed memory.
    std::memset(&record, 0x5A, sizeof record);
    InitPersonRecord(record);
    EXPECT_EQ(record.deskno, -1);
    EXPECT_EQ(record.seatno, -1);
    EXPECT_EQ(record.watchno, -1);
    EXPECT_EQ(record.status, 0);
    EXPECT_EQ(record.colour, -1);
    EXPECT_EQ(record.username[0], '\0');
    EXPECT_EQ(record.reserved328[43], 0);
}
