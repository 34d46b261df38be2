#pragma once
// CArmyDiagram: the army-chess board model. It places the default army, swaps two deployed
// pieces, and applies a move whose fight the server has resolved (or, when a recorded game is
// replayed locally, resolves the fight itself from the two kinds).

#include "model/BaseDiagram.h"

class CArmyDiagram : public CBaseDiagram {
public:
    CArmyDiagram() = default;
    ~CArmyDiagram() override = default;

    void ApplyMoveRecord(const MoveRecord& record, CBaseBoard* extra) override;
    // The seat's 25 pieces at the default deployment, turned from the seat's view into the
    // absolute frame. Face down only for another seat's army while HiddenPieces is -1. The
    // model is not cleared first.
    void PlaceDefaultArmy(std::int16_t seat) override;

    // When both points hold a piece, the two pieces change places; otherwise nothing.
    void SwapPieces(const CBasePoint& a, const CBasePoint& b);

    // The default deployment in the owner's view: kind at (x, y), x 6..10, y 11..16; the camps
    // hold no piece.
    struct DefaultCell {
        std::int16_t x;
        std::int16_t y;
        PieceKind kind;
    };
    static const DefaultCell kDefaultArmy[25];

private:
    void ApplyFlagsShown(const MoveRecord& record);
};
