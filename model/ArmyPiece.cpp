/*
 * Decides who is an enemy and how a fight between two kinds ends. Ask BothRemoved first: Beats or
 * LosesTo can be true for a pair that it also claims.
 */
#include "model/ArmyPiece.h"

#include "model/SharedWords.h"

#include <cstdlib>

bool CArmyPiece::IsEnemyOf(CBasePiece other) const {
    if (SeatCount == 2)
        return GetOwner() != other.GetOwner();
    // With seats 0 to 3, a difference of 2 means partners, while 0 and 3 differ by 3 and are
    // enemies.
    const int difference = std::abs(GetOwner() - other.GetOwner());
    return difference != 0 && difference != 2;
}

bool CArmyPiece::BothRemoved(const CBasePiece& other) const {
    const PieceKind a = GetKind();
    const PieceKind b = other.GetKind();
    if (a == b || a == KIND_BOMB || b == KIND_BOMB)
        return true;
    return (a == KIND_MINE || b == KIND_MINE) && a != KIND_ENGINEER && b != KIND_ENGINEER;
}

bool CArmyPiece::Beats(const CBasePiece& other) const {
    const PieceKind a = GetKind();
    const PieceKind b = other.GetKind();
    if (a == KIND_BOMB || b == KIND_BOMB)
        return false;
    if (a == KIND_MINE || b == KIND_MINE) {
        if (a == KIND_ENGINEER)
            return true;
        if (b == KIND_ENGINEER)
            return false;
    }
    // A mine against a kind other than an engineer also gets here, and the larger kind value
    // counts as the winner.
    return a > b;
}

bool CArmyPiece::LosesTo(const CBasePiece& other) const {
    const PieceKind a = GetKind();
    const PieceKind b = other.GetKind();
    if (a == KIND_BOMB || b == KIND_BOMB)
        return false;
    if (a == KIND_MINE || b == KIND_MINE) {
        if (a == KIND_ENGINEER)
            return false;
        if (b == KIND_ENGINEER)
            return true;
    }
    return a < b;
}
