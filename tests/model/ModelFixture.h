#pragma once
// A clean table for every model test: the shared words at their start values and every shared
// object released, so each test starts from what a fresh process would see.

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerTimeControl.h"
#include "model/RuleFactory.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"

#include "BoardPoints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A move record with the fields the model reads.
inline MoveRecord MakeMove(std::int16_t code, std::int16_t seat, std::int16_t round, PointCode from,
                           PointCode to, std::int16_t result) {
    MoveRecord record;
    record.code = code;
    record.seat = seat;
    record.round = round;
    record.from = from;
    record.to = to;
    record.result = result;
    return record;
}

// A board that keeps the tips it was asked to show, as the bubble would show them.
class CRecordingBoard : public CArmyBoard {
public:
    void ShowTip(const char* text, bool show) override {
        m_vecTips.push_back({text ? text : "", show});
    }
    struct Tip {
        std::string text;
        bool show;
    };
    std::vector<Tip> m_vecTips;
};

inline void ReleaseSharedObjects() {
    CSingletonGameParas::releaseDiagram();
    CSingletonGameParas::releaseBoard();
    CSingletonGameParas::releasePlayerManager();
    CPlayerTimeControl::ReleaseInstance();
    CSingletonGameParas::releaseRuleFactory();
    CSingletonGameParas::releasePieceFactory();
    CSingletonGameParas::setBoardFactory(nullptr);
}

class ModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ReleaseSharedObjects();
        CSingletonGameParas::setBoardFactory([] { return std::make_unique<CRecordingBoard>(); });
    }
    void TearDown() override {
        ReleaseSharedObjects();
        ResetSharedWords();
    }

    static CArmyDiagram* Diagram() { return CSingletonGameParas::getDiagram(); }
    static CRecordingBoard* Board() {
        return static_cast<CRecordingBoard*>(CSingletonGameParas::getBoard());
    }
    static CPlayerManager* Players() { return CSingletonGameParas::getPlayerManager(); }
    static CBasePiece* At(int x, int y) {
        const CBasePoint point(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        return Diagram()->GetPieceAt(&point);
    }
    // Stands a new face-up piece at (x, y), absolute frame.
    static CBasePiece* Put(int x, int y, PieceKind kind, std::int16_t owner) {
        return Diagram()->AddPiece(
            CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)), kind, owner, 1,
            false);
    }
    // A rule for one check, as the board gets it.
    static std::unique_ptr<CArmyRule> Rule() {
        return CSingletonGameParas::getRuleFactory()->CreateArmyRule(CBasePoint(), Diagram());
    }
    // Files a player of the given seat and makes him the user.
    static void SeatUser(std::int16_t seat, std::uint32_t id = 100) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        record.status = 4;
        record.seatno = seat;
        Players()->AddPerson(record);
        Players()->SetMyId(id);
    }
};

// Four seats, playing through the server.
class FourSeatTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        SeatCount = 4;
        LocalMode = 0;
    }
};
