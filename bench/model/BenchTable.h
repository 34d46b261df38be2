#pragma once
// The table the rule benchmarks check on: four seats, online, the user seated at seat 0 and no
// piece on the board.

#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

inline void FreshTable() {
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releasePlayerManager();
    SeatCount = 4;
    LocalMode = 0;
    PlayerRecord me;
    InitPersonRecord(me);
    me.id = 1;
    me.status = 4;
    me.seatno = 0;
    CSingletonGameParas::getPlayerManager()->AddPerson(me);
    CSingletonGameParas::getPlayerManager()->SetMyId(1);
}
