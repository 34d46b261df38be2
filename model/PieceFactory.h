#pragma once
// Piece factories, one per game type in the registry; the army factory makes CArmyPiece.

#include "model/BasePiece.h"

#include <memory>

class CBasePieceFactory {
public:
    // A new piece with that kind, owner and face-up flag; the caller owns it.
    virtual std::unique_ptr<CBasePiece> CreatePiece(std::int16_t owner, PieceKind kind,
                                                    std::int16_t visible) = 0;
    virtual ~CBasePieceFactory() = default;
};

class CArmyPieceFactory : public CBasePieceFactory {
public:
    std::unique_ptr<CBasePiece> CreatePiece(std::int16_t owner, PieceKind kind,
                                            std::int16_t visible) override;
};
