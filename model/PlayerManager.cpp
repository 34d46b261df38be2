/*
 * Files people in two maps and answers lookups by id, seat, colour or name. Both ways of adding a
 * person go through RecordUnderKey, which finds or creates the record, and then set the colour
 * from the seat. The user is remembered as an id and looked up again on each query, so GetMe gives
 * null while nobody has that id. Turn order combines the player map with the seat states, which
 * are kept by colour.
 */
#include "model/PlayerManager.h"

#include "model/NetPersonRecord.h"
#include "model/SharedWords.h"

#include <cstring>

// Indexing the map creates an empty slot for a new key, and the slot is filled before the
// reference goes out. The lookups rely on this when they dereference entries without a null test.
PlayerRecord& CPlayerManager::RecordUnderKey(std::int16_t status, std::int16_t seat,
                                             std::uint32_t id) {
    std::unique_ptr<PlayerRecord>& slot =
        status == ROLE_PLAYER ? m_mapPlayer[seat] : m_mapWatcher[id];
    if (!slot) {
        slot = std::make_unique<PlayerRecord>();
        InitPersonRecord(*slot);
    }
    return *slot;
}

void CPlayerManager::AddPerson(const PlayerRecord& source, bool) {
    PlayerRecord& record = RecordUnderKey(source.status, source.seatno, source.id);
    // A record handed back as its own source must leave here, because the reset below would wipe
    // the data about to be copied.
    if (&record == &source)
        return;
    // A refill starts from a fresh record, exactly as a new one would.
    InitPersonRecord(record);
    CopyPlayerRecord(record, source);
    // CopyPlayerRecord keeps the destination's colour, which the reset has just made -1, so it has
    // to be set after the copy.
    record.colour = record.seatno;
}

// Unlike AddPerson, this does not reset an existing record: fields the server does not send keep
// their values.
void CPlayerManager::AddOrUpdatePerson(const NetPersonRecord& net) {
    PlayerRecord& record =
        RecordUnderKey(net.status, net.seatno, static_cast<std::uint32_t>(net.id));
    PlayerRecordFromNet(record, net);
    record.colour = record.seatno;
}

bool CPlayerManager::RemoveWatcher(std::uint32_t id) {
    return m_mapWatcher.erase(id) > 0;
}

bool CPlayerManager::HasPerson(std::uint32_t id) const {
    return FindById(id) != nullptr;
}

// Players are keyed by seat, so their ids need a scan. They come first: if a player and a watcher
// share an id, the player is returned.
PlayerRecord* CPlayerManager::FindById(std::uint32_t id) const {
    for (const auto& [seat, record] : m_mapPlayer)
        if (record->id == id)
            return record.get();
    const auto watcher = m_mapWatcher.find(id);
    return watcher == m_mapWatcher.end() ? nullptr : watcher->second.get();
}

// Compares the seatno inside the record, whereas ViewSeatOfSeat and HasPlayerAt go by the map key.
PlayerRecord* CPlayerManager::FindBySeat(std::int16_t seat) const {
    for (const auto& [key, record] : m_mapPlayer)
        if (record->seatno == seat)
            return record.get();
    return nullptr;
}

PlayerRecord* CPlayerManager::FindByViewSeat(std::int16_t colour) const {
    for (const auto& [key, record] : m_mapPlayer)
        if (record->colour == colour)
            return record.get();
    for (const auto& [key, record] : m_mapWatcher)
        if (record->colour == colour)
            return record.get();
    return nullptr;
}

std::int16_t CPlayerManager::ViewSeatOfSeat(std::int16_t seat) const {
    const auto player = m_mapPlayer.find(seat);
    return player == m_mapPlayer.end() ? -1 : player->second->colour;
}

bool CPlayerManager::HasPlayerAt(std::int16_t seat) const {
    return m_mapPlayer.count(seat) > 0;
}

// Players are searched before watchers; without a match the stored id stays as it was.
void CPlayerManager::SetMeByName(const char* username) {
    if (!username)
        return;
    auto matches = [username](const PlayerRecord& record) {
        // The length test makes sure the terminator was compared too, so a longer name cannot
        // match on its first 34 bytes alone.
        return std::strncmp(record.username, username, sizeof record.username) == 0 &&
               std::strlen(username) < sizeof record.username;
    };
    for (const auto& [seat, record] : m_mapPlayer)
        if (matches(*record)) {
            m_nMyId = record->id;
            return;
        }
    for (const auto& [id, record] : m_mapWatcher)
        if (matches(*record)) {
            m_nMyId = record->id;
            return;
        }
}

PlayerRecord* CPlayerManager::GetMe() const {
    return FindById(m_nMyId);
}

std::int16_t CPlayerManager::GetMySeat() const {
    const PlayerRecord* me = GetMe();
    return me ? me->seatno : -1;
}

std::int16_t CPlayerManager::GetMyViewSeat() const {
    const PlayerRecord* me = GetMe();
    return me ? me->colour : -1;
}

std::int16_t CPlayerManager::GetSeatState(std::int16_t colour) const {
    const auto state = m_mapSeatState.find(colour);
    return state == m_mapSeatState.end() ? 0 : state->second;
}

void CPlayerManager::NextTurn(bool forward) {
    const int seats = SeatCount;
    // Without seats the turn just counts up or down, which avoids a remainder by zero.
    if (seats <= 0) {
        m_nTurnSeat = static_cast<std::int16_t>(m_nTurnSeat + (forward ? 1 : -1));
        return;
    }
    for (int step = 0; step < seats; ++step) {
        const int moved = m_nTurnSeat + (forward ? 1 : -1);
        // Adding the seat count keeps the backward step from going negative: from seat 0 of 4, (-1
        // + 4) % 4 is 3.
        m_nTurnSeat = static_cast<std::int16_t>(forward ? moved % seats : (moved + seats) % seats);
        const auto player = m_mapPlayer.find(m_nTurnSeat);
        if (player != m_mapPlayer.end() && GetSeatState(player->second->colour) != 1)
            return;
    }
}

std::int16_t CPlayerManager::NextOccupiedSeat(std::int16_t seat, bool forward) const {
    // Out of range: a seat below 0 has no neighbour (-1), a seat above 4 gets seat 0.
    if (seat < 0)
        return -1;
    if (seat > 4)
        return 0;
    if (forward) {
        // With SeatCount 4, seat 3 passes and wraps to 0, while seat 4 gives -1.
        if (SeatCount == 0 || seat + 1 > SeatCount)
            return -1;
        return static_cast<std::int16_t>((seat + 1) % SeatCount);
    }
    if (SeatCount == 0 || seat == 0)
        return -1;
    return static_cast<std::int16_t>(seat - 1);
}
