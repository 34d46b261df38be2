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

const CBaseDiagram::OccupiedCodes& CBaseBoard::OccupiedCodes() const {
    return CSingletonGameParas::getDiagram()->GetOccupiedCodes();
}

void CBaseBoard::ShowTip(const char*, bool) {}
