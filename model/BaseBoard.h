#pragma once
// CBaseBoard: the board window's game-independent slice that the model, the rules and the file
// code use (point tests, rotation, piece queries, tips, the three point lists). None of it needs
// a native window: a board works from the moment the registry creates it. The window layer
// derives the board window from CArmyBoard and adds painting and input.

#include "model/BaseDiagram.h"
#include "model/BasePiece.h"
#include "model/BasePoint.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <vector>

class CBaseBoard : public CWnd {
public:
    CBaseBoard() = default;
    ~CBaseBoard() override = default;

    // In the base class: the point's code is in m_vecValidPoint.
    virtual bool IsValidPoint(CBasePoint point) const;
    // Turns a point seen from seat `from` into the same point seen from seat `to`.
    virtual CBasePoint RotatePoint(std::int16_t from, std::int16_t to, CBasePoint point) const = 0;

    // A valid point at which the board model of the current game type holds a piece. When
    // `piece` is given, the standing piece's kind, owner and face-up flag are copied into it.
    bool HasPieceAt(CBasePoint point, CBasePiece* piece = nullptr) const;
    // The model's piece at a valid point; null for an invalid or empty point.
    CBasePiece* GetPieceAt(CBasePoint point) const;
    // The railway points at which HasPieceAt finds a piece, for a test of many points at once:
    // those at which the model holds one, as far as the board takes them for its points.
    RailwayGraph::PointSet RailwayPieces() const;

    // With show set, shows the GBK text in the tip bubble near the pointer; with it clear, hides
    // the bubble. Without a window there is no bubble and nothing happens.
    virtual void ShowTip(const char* text, bool show);

    // The cells outlined as the picked piece and its target; the replay steps refill it.
    std::vector<PointCode> m_vecSelection;
    // The from and to points of the last move received.
    std::vector<PointCode> m_vecLastMove;
    // The route of the last move, drawn as the move trail.
    std::vector<PointCode> m_vecMovePath;
    // The base class's own valid points (nothing in this game fills it).
    std::vector<PointCode> m_vecValidPoint;
};
