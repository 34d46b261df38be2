#pragma once
// The army-chess piece: bombs remove both pieces, only engineers clear mines, and with four
// seats the opposite seats (0 and 2, 1 and 3) are partners.

#include "model/BasePiece.h"

class CArmyPiece : public CBasePiece {
public:
    using CBasePiece::CBasePiece;
    ~CArmyPiece() override = default;

    bool IsEnemyOf(CBasePiece other) const override;
    bool LosesTo(const CBasePiece& other) const override;
    bool Beats(const CBasePiece& other) const override;
    bool BothRemoved(const CBasePiece& other) const override;
};
