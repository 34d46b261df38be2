#pragma once
// CPlayerTimeControl: the turn clock's setting and its one running count, the same for every
// seat. The main view counts the seconds and checks the limit; the board writes the count into
// every move it sends. One process-wide object, created on first use.

#include <cstdint>

class CPlayerTimeControl {
public:
    virtual ~CPlayerTimeControl() = default;

    static CPlayerTimeControl* Instance();
    // Deletes the object; a later Instance() makes a fresh one.
    static void ReleaseInstance();

    void Reset() { m_nElapsed = 0; }
    // A turn is over its time once the elapsed seconds exceed the limit (61 s and more).
    bool IsOverLimit() const { return m_nElapsed > m_nMoveLimit; }

    std::int16_t m_nMoveLimit = 60; // seconds for one move; fixed
    std::int16_t m_nElapsed = 0;    // seconds the current turn has lasted
};
