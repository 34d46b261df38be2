/*
 * Piece queries combine the board's own test of a point with the current diagram's pieces.
 * IsValidPoint comes first and is virtual, so a piece standing on a point that the board refuses
 * counts as absent here, even though the diagram still holds it.
 */
#include "model/BaseBoard.h"

#include "model/ArmyDiagram.h"
#include "model/SingletonGameParas.h"

#include <algorithm>

bool CBaseBoard::IsValidPoint(CBasePoint point) const {
    return std::find(m_vecValidPoint.begin(), m_vecValidPoint.end(), point.GetCode()) !=
           m_vecValidPoint.end();
}

bool CBaseBoard::HasPieceAt(CBasePoint point, CBasePiece* piece) const {
    return IsValidPoint(point) && CSingletonGameParas::getDiagram()->HasPieceAt(&point, piece);
}

CBasePiece* CBaseBoard::GetPieceAt(CBasePoint point) const {
    return IsValidPoint(point) ? CSingletonGameParas::getDiagram()->GetPieceAt(&point) : nullptr;
}

RailwayGraph::PointSet CBaseBoard::RailwayPieces() const {
    RailwayGraph::PointSet shown{};
    // held is a copy, so removing points from it to drive the loop leaves the diagram's own set
    // intact.
    for (RailwayGraph::PointSet held =
             CSingletonGameParas::getDiagram()->GetOccupiedRailwayPoints();
         !held.Empty(); held.RemoveFirst()) {
        const int index = held.First();
        if (IsValidPoint(CBasePoint(static_cast<std::int16_t>(RailwayGraph::XOf(index)),
                                    static_cast<std::int16_t>(RailwayGraph::YOf(index)))))
            shown |= RailwayGraph::PointSet::Of(index);
    }
    return shown;
}

void CBaseBoard::ShowTip(const char*, bool) {}
