/*
 * Makes a CArmyPiece per request; owner and kind change places for the constructor, and both being
 * 16-bit integers, a mix-up would still compile.
 */
#include "model/PieceFactory.h"

#include "model/ArmyPiece.h"

std::unique_ptr<CBasePiece> CArmyPieceFactory::CreatePiece(std::int16_t owner, PieceKind kind,
                                                           std::int16_t visible) {
    return std::make_unique<CArmyPiece>(kind, owner, visible);
}
