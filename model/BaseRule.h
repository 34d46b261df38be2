#pragma once
// CBaseRule: a rule object, made by the rule factory of the current game type for one check and
// deleted by its caller right after.

#include "model/BasePoint.h"
#include "model/MoveRecord.h"

#include <cstdint>

class CBaseBoard;

class CBaseRule {
public:
    virtual ~CBaseRule() = default;
    // Is the move of the record legal on the board?
    virtual bool CheckMoveRecord(const MoveRecord& record, CBaseBoard* board, int flag) = 0;
    // Is the move from `from` to `to` legal on the board?
    virtual bool CheckMove(std::int16_t seat, CBasePoint from, CBasePoint to, CBaseBoard* board,
                           int flag) = 0;
    // Does the record put an army out and end the round?
    virtual bool CheckArmyOut(const MoveRecord& record, CBaseBoard* board) = 0;
    virtual bool IsFlagAt(int unused, int unused2, CBasePoint point, CBaseBoard* board) = 0;
};
