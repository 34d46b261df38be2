/*
 * Turns the diagram and the turn seat into text by walking the diagram's containers in their own
 * order. Each loop writes the leading fields of a line, and PutPiece completes it. Nothing is
 * sorted here, so the order of the text is that of the containers.
 */
#include "model/BoardStateText.h"

#include "model/BaseDiagram.h"
#include "model/PlayerManager.h"

#include <sstream>

namespace {

void PutPiece(std::ostringstream& out, const CBasePiece& piece) {
    // Starts with a blank and ends the line, so callers write just the fields before it. A
    // visibility of -1 comes out as 0, like face down.
    out << ' ' << piece.GetKind() << ' ' << piece.GetOwner() << ' '
        << (piece.IsVisible() == 1 ? 1 : 0) << '\n';
}

void PutStepMap(std::ostringstream& out, const char* word, const CBaseDiagram::StepMap& steps) {
    for (const auto& [step, pieces] : steps)
        for (const auto& [code, piece] : pieces) {
            // Tested before the word is written, so a null entry leaves no half line behind.
            if (!piece)
                continue;
            out << word << ' ' << step << ' ' << code;
            PutPiece(out, *piece);
        }
}

} // namespace

std::string BoardStateText(const CBaseDiagram& diagram, const CPlayerManager& players) {
    std::ostringstream out;
    out << "junqi-board-state 1\n";
    out << "round " << diagram.GetRound() << '\n';
    out << "steps " << diagram.GetLastStep() << ' ' << diagram.GetShownStep() << '\n';
    out << "turn " << players.GetTurnSeat() << '\n';
    for (const auto& [code, piece] : diagram.GetPositions()) {
        if (!piece)
            continue;
        out << "piece " << code;
        PutPiece(out, *piece);
    }
    for (const auto& [round, pieces] : diagram.GetFallenPieces())
        for (const CBasePiece* piece : pieces) {
            if (!piece)
                continue;
            out << "fallen " << round;
            PutPiece(out, *piece);
        }
    PutStepMap(out, "placed", diagram.GetPlacedPieces());
    PutStepMap(out, "taken", diagram.GetDeletedPieces());
    out << "end\n";
    return out.str();
}
