#pragma once
// A move record whose fields all differ, for golden bytes and framing checks.

#include "model/MoveRecord.h"

inline MoveRecord SampleMove() {
    MoveRecord move;
    move.code = MOVE_STEP;
    move.seat = 1;
    move.result = 7;
    move.from = 1003;
    move.to = 1103;
    move.time = 12;
    move.round = 4;
    return move;
}
