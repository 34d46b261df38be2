#pragma once
// CPlayerManager: the table's registry of people. Players are filed by seat, watchers by id;
// it knows the user's own id, the seat to move and the seats whose army is out of the round.
// The records it hands out stay at their address for the life of the registry (a refill keeps
// the record in place), except a watcher's, which RemoveWatcher frees. Game thread only.

#include "model/PlayerRecord.h"

#include <cstdint>
#include <map>
#include <memory>

struct NetPersonRecord;

class CPlayerManager {
public:
    CPlayerManager() = default;
    CPlayerManager(const CPlayerManager&) = delete;
    CPlayerManager& operator=(const CPlayerManager&) = delete;
    virtual ~CPlayerManager() = default;

    // A person with status 4 is filed as the player at its seatno, anyone else as a watcher by
    // id; a record already under that key is refilled in place. The colour becomes seatno.
    void AddPerson(const PlayerRecord& source, bool unused = false);
    void AddOrUpdatePerson(const NetPersonRecord& net);
    // False when no watcher has the id; players are never removed.
    bool RemoveWatcher(std::uint32_t id);

    bool HasPerson(std::uint32_t id) const;
    PlayerRecord* FindById(std::uint32_t id) const;
    PlayerRecord* FindBySeat(std::int16_t seat) const;
    PlayerRecord* FindByViewSeat(std::int16_t colour) const;
    std::int16_t ViewSeatOfSeat(std::int16_t seat) const;
    bool HasPlayerAt(std::int16_t seat) const;

    void SetMeByName(const char* username);
    void SetMyId(std::uint32_t id) { m_nMyId = id; }
    std::uint32_t GetMyId() const { return m_nMyId; }
    PlayerRecord* GetMe() const;
    std::int16_t GetMySeat() const;
    std::int16_t GetMyViewSeat() const;

    std::int16_t GetTurnSeat() const { return m_nTurnSeat; }
    void SetTurnSeat(std::int16_t seat) { m_nTurnSeat = seat; }
    bool IsMyTurn() const { return GetMySeat() == m_nTurnSeat; }
    // Moves the turn to the next seat in the direction that has a player whose army is not out.
    // When no seat qualifies it stops after SeatCount steps.
    void NextTurn(bool forward);
    // The adjacent seat, occupied or not. Forward: -1 when SeatCount is 0 or seat + 1 exceeds
    // it, else (seat + 1) mod SeatCount. Backward: -1 for seat 0 (no wrap), else seat - 1.
    std::int16_t NextOccupiedSeat(std::int16_t seat, bool forward) const;

    void SetPlayingSeat(std::int16_t seat) { m_nPlayingSeat = seat; }
    void SetSeatState(std::int16_t colour, std::int16_t state) { m_mapSeatState[colour] = state; }
    std::int16_t GetSeatState(std::int16_t colour) const;
    // Forgets every seat state (a new round begins with every army in play).
    void ClearSeatStates() { m_mapSeatState.clear(); }

    const std::map<std::int16_t, std::unique_ptr<PlayerRecord>>& Players() const {
        return m_mapPlayer;
    }
    const std::map<std::uint32_t, std::unique_ptr<PlayerRecord>>& Watchers() const {
        return m_mapWatcher;
    }

private:
    PlayerRecord& RecordUnderKey(std::int16_t status, std::int16_t seat, std::uint32_t id);

    std::map<std::int16_t, std::unique_ptr<PlayerRecord>> m_mapPlayer;
    std::map<std::uint32_t, std::unique_ptr<PlayerRecord>> m_mapWatcher;
    std::map<std::int16_t, std::int16_t> m_mapSeatState;
    std::uint32_t m_nMyId = 0;
    std::int16_t m_nPlayingSeat = 0;
    std::int16_t m_nTurnSeat = -1;
};
