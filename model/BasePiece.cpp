/*
 * Compares two pieces by owner and raw kind number; with equal kinds neither LosesTo nor Beats
 * holds, and BothRemoved also needs different owners.
 */
#include "model/BasePiece.h"

bool CBasePiece::IsEnemyOf(CBasePiece other) const {
    return m_nOwner != other.m_nOwner;
}

bool CBasePiece::LosesTo(const CBasePiece& other) const {
    return m_nKind < other.m_nKind;
}

bool CBasePiece::Beats(const CBasePiece& other) const {
    return m_nKind > other.m_nKind;
}

bool CBasePiece::BothRemoved(const CBasePiece& other) const {
    return m_nOwner != other.m_nOwner && m_nKind == other.m_nKind;
}
