#pragma once
// A piece: its kind, the seat that owns it and whether it lies face up. The base class compares
// kinds plainly; CArmyPiece applies the army-chess combat rules. In every comparison the piece
// the operation is called on attacks and the other piece defends.

#include <cstdint>

using PieceKind = std::int16_t;

constexpr PieceKind KIND_FLAG = -2;
constexpr PieceKind KIND_MINE = -1;
constexpr PieceKind KIND_BOMB = 0;
constexpr PieceKind KIND_ENGINEER = 1;
constexpr PieceKind KIND_COMMANDER = 9;

class CBasePiece {
public:
    CBasePiece() = default;
    CBasePiece(PieceKind kind, std::int16_t owner, std::int16_t visible)
        : m_nKind(kind), m_nOwner(owner), m_nVisible(visible) {}
    CBasePiece(const CBasePiece&) = default;
    CBasePiece& operator=(const CBasePiece&) = default;
    virtual ~CBasePiece() = default;

    PieceKind GetKind() const { return m_nKind; }
    std::int16_t GetOwner() const { return m_nOwner; }
    void SetVisible(std::int16_t visible) { m_nVisible = visible; }

    virtual std::int16_t IsVisible() const { return m_nVisible; }
    virtual bool IsEnemyOf(CBasePiece other) const;
    virtual bool LosesTo(const CBasePiece& other) const;
    virtual bool Beats(const CBasePiece& other) const;
    virtual bool BothRemoved(const CBasePiece& other) const;

    // Copies kind, owner and face-up flag (how the board's piece queries fill a caller's piece).
    void CopyStateFrom(const CBasePiece& other) {
        m_nKind = other.m_nKind;
        m_nOwner = other.m_nOwner;
        m_nVisible = other.m_nVisible;
    }

protected:
    PieceKind m_nKind = -1;
    std::int16_t m_nOwner = -1;
    std::int16_t m_nVisible = -1; // 1 face up, 0 face down
};
