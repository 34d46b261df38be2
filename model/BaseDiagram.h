#pragma once
// CBaseDiagram: the board model, the one place where the pieces of a table live. It owns every
// piece, knows the piece standing at each point (absolute frame), and files the effect of every
// move under its step (round * SeatCount + seat) as the pieces taken off and put down, so that
// the shown step can be moved back and forth. Game thread only.

#include "model/BasePiece.h"
#include "model/BasePoint.h"
#include "model/MoveRecord.h"
#include "model/RailwayGraph.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CBaseBoard;

class CBaseDiagram {
public:
    using PieceAtPoint = std::map<PointCode, CBasePiece*>;
    using StepMap = std::map<std::int32_t, PieceAtPoint>;
    using FallenMap = std::map<std::int16_t, std::vector<CBasePiece*>>;
    // The codes of the grid's points: z 0, and code / 100 and code % 100 both below 17.
    static constexpr bool IsGridCode(PointCode code) {
        return code >= 0 && code < 1700 && code % 100 < 17;
    }

    CBaseDiagram() = default;
    CBaseDiagram(const CBaseDiagram&) = delete;
    CBaseDiagram& operator=(const CBaseDiagram&) = delete;
    virtual ~CBaseDiagram();

    // A move without a record: the last and shown steps become its step, then the local
    // resolution. `extra` only reaches AfterMove.
    virtual void ApplyMove(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                           const CBasePoint& to, CBaseBoard* extra);
    // RecordMove, then the local resolution with the record's round, seat and points.
    virtual void ApplyMoveRecord(const MoveRecord& record, CBaseBoard* extra);
    virtual void PlaceDefaultArmy(std::int16_t seat);
    // Makes a piece through the piece factory of the current game type and stands it at the
    // point (turned from the owner's view into the absolute frame when rotate is set), replacing
    // whatever the position map held there. The model owns the piece; the pointer stays valid
    // until ClearAll.
    virtual CBasePiece* AddPiece(const CBasePoint& point, PieceKind kind, std::int16_t owner,
                                 std::int16_t visible, bool rotate);
    // The same for a piece made by the caller; the model takes it over. A null piece does nothing.
    virtual void PlacePiece(CBasePoint point, std::unique_ptr<CBasePiece> piece, bool rotate);
    // 0 when a point is empty or both pieces are removed, 1 when A's piece beats B's, else -1.
    virtual int Fight(const CBasePoint& a, const CBasePoint& b);
    // Both points hold a piece and A's piece is an enemy of B's.
    virtual bool CanAttack(const CBasePoint& a, const CBasePoint& b);
    // Empties the step maps, the position map and the pieces. The fallen lists would refer to
    // freed pieces afterwards, so they are emptied too.
    virtual void ClearHistory();
    virtual void AfterMove(std::int16_t round, std::int16_t seat, const CBasePoint& to,
                           CBaseBoard* extra, int flag);
    // Frees every piece and empties the position map, the step maps and the fallen lists; the
    // round counter restarts at 1; the last and shown steps keep their values.
    virtual void ClearAll();
    virtual void SpareHook(int value);

    // Null for a null or empty point.
    CBasePiece* GetPieceAt(const CBasePoint* point) const;
    // False for a null point; when `piece` is given, the standing piece's state is copied into it.
    bool HasPieceAt(const CBasePoint* point, CBasePiece* piece = nullptr) const;

    // The piece at the point leaves the position map; with `record` it is filed under its point
    // among the pieces taken off in the step (a piece already filed there stays).
    void RemovePieceAtStep(std::int16_t round, std::int16_t seat, const CBasePoint& point,
                           bool record);
    // Stands the piece at `from` (or, when `from` is empty, the one taken off at `from` in this
    // step) at `to`; with `record` it is filed among the pieces put down in the step. A piece
    // that cannot be found is reported in a message box and nothing is placed.
    void MovePieceAtStep(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                         const CBasePoint& to, bool record);
    void RecordFallenPiece(std::int16_t round, std::int16_t seat, const CBasePoint& point,
                           int flag);
    // The last and shown steps become the record's step (nothing for a code -1 record).
    void RecordMove(const MoveRecord& record);
    // Every piece of the owner leaves the position map; nothing is filed.
    void RemoveSeatPieces(int unused, std::int16_t owner, int unused2);

    // Replay by one step; `cells` is emptied and refilled with the codes the step changed.
    // Both do nothing while SeatCount is 0 or less.
    void StepBack(std::vector<PointCode>& cells);
    void StepForward(std::vector<PointCode>& cells);

    std::int16_t GetRound() const { return m_nRound; }
    void SetRound(std::int16_t round) { m_nRound = round; }
    void NextRound() { ++m_nRound; }

    std::int32_t GetLastStep() const { return m_nLastStep; }
    std::int32_t GetShownStep() const { return m_nShownStep; }
    const PieceAtPoint& GetPositions() const { return m_mapPosition; }
    // The railway points that hold a piece: the position map's keys among them, kept in step
    // with it, for the railway search's test of many points at once.
    const RailwayGraph::PointSet& GetOccupiedRailwayPoints() const { return m_railwayOccupied; }
    const StepMap& GetPlacedPieces() const { return m_mapPlacePiece; }
    const StepMap& GetDeletedPieces() const { return m_mapDeletePiece; }
    const FallenMap& GetFallenPieces() const { return m_mapFallenPiece; }
    std::size_t GetPieceCount() const { return m_vecPiece.size(); }

    static std::int32_t StepOf(std::int16_t round, std::int16_t seat);

protected:
    // The local resolution of a move: the model settles a fight itself from the two kinds.
    void ResolveLocally(std::int16_t round, std::int16_t seat, const CBasePoint& from,
                        const CBasePoint& to, CBaseBoard* extra);
    void StandAt(PointCode code, CBasePiece* piece);
    // Every change of the position map goes through these two (or clears everything), so that
    // the grid's slots and the railway set say what the map says.
    void Occupy(PointCode code, CBasePiece* piece);
    void Vacate(PointCode code);
    void VacateAll();

    std::vector<std::unique_ptr<CBasePiece>> m_vecPiece;
    PieceAtPoint m_mapPosition;
    // The position map's piece at each grid code, slot (code / 100) * 17 + code % 100: a query
    // of a board point reads one slot instead of searching the map.
    std::array<CBasePiece*, 17 * 17> m_gridPiece{};
    RailwayGraph::PointSet m_railwayOccupied{};
    StepMap m_mapPlacePiece;
    StepMap m_mapDeletePiece;
    FallenMap m_mapFallenPiece;
    std::int32_t m_nLastStep = 0;
    std::int32_t m_nShownStep = 0;
    std::int16_t m_nRound = 1;
};
