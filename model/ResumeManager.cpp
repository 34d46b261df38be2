/*
 * Moves game records and layouts between files and the running game. LoadRecord parses into a
 * local record and moves it to m_record only once it is whole; PlaceRecordPieces later stands the
 * pieces of that record on the board, so it needs a successful load first. SaveLayout goes the
 * other way, from the board through a LayoutRecord to a file the user picks, and LayoutState
 * decides whether it may. Both Serialize methods serve either direction, chosen by the archive's
 * mode.
 */
#include "model/ResumeManager.h"

#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "model/SingletonLog.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/Gbk.h"
#include "platform/files/Archive.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"

#include <memory>

std::string ManualPath;

// Columns 6 to 10 and rows 11 to 16 make thirty cells; the five left out are (7,12), (9,12),
// (8,13), (7,14) and (9,14). SaveLayout writes entry i for cell i, so reordering the table changes
// the files.
const std::int16_t CResumeManager::kLayoutCells[LayoutRecord::PieceCount][2] = {
    {6, 11},  {6, 12},  {6, 13},  {6, 14}, {6, 15}, {6, 16}, {10, 11}, {10, 12}, {10, 13},
    {10, 14}, {10, 15}, {10, 16}, {7, 11}, {8, 11}, {9, 11}, {7, 15},  {8, 15},  {9, 15},
    {8, 12},  {7, 13},  {9, 13},  {8, 14}, {7, 16}, {8, 16}, {9, 16},
};

CResumeManager* CResumeManager::Instance() {
    static CResumeManager manager;
    return &manager;
}

// The storing and loading halves must name the same fields in the same order, because nothing
// written here marks where a field starts.
void CResumeManager::SerializeRecord(CArchive& archive, GameRecord& record) {
    if (archive.IsStoring()) {
        archive << record.version << record.names[0] << record.names[1] << record.unused1
                << record.unused2 << record.playerCount;
        for (int i = 0; i < record.playerCount && i < GameRecord::kMaxPlayers; ++i)
            archive << record.playerIds[i] << record.playerColours[i];
        for (const std::int16_t value : record.unused3)
            archive << value;
        for (int i = 0; i < GameRecord::kStartEntries; ++i)
            archive << record.startCodes[i] << record.startOwners[i] << record.startKinds[i];
        archive << static_cast<std::int16_t>(record.moves.size());
        for (const MoveRecord& move : record.moves)
            archive << move.code << move.seat << move.result << move.from << move.to << move.round
                    << move.time;
        return;
    }

    CSingletonLog log;
    archive >> record.version;
    // Another version's layout is not known: the reader stops and its caller refuses the file.
    if (record.version != 1.0)
        return;
    archive >> record.names[0] >> record.names[1] >> record.unused1 >> record.unused2 >>
        record.playerCount;
    // Checked before the loop below, which uses the count to index the player arrays; the
    // exception makes LoadRecord return false.
    if (record.playerCount < 1 || record.playerCount > GameRecord::kMaxPlayers)
        throw CArchiveException("player count out of range");
    for (int i = 0; i < record.playerCount; ++i)
        archive >> record.playerIds[i] >> record.playerColours[i];
    for (std::int16_t& value : record.unused3)
        archive >> value;
    for (int i = 0; i < GameRecord::kStartEntries; ++i)
        archive >> record.startCodes[i] >> record.startOwners[i] >> record.startKinds[i];
    std::int16_t count = 0;
    archive >> count;
    // Must come before reserve(): a count of -1 would turn into a huge size_t, and the
    // std::length_error from reserve() is not caught in LoadRecord.
    if (count < 0)
        throw CArchiveException("negative move count");
    record.moves.clear();
    record.moves.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        MoveRecord move;
        archive >> move.code >> move.seat >> move.result >> move.from >> move.to >> move.round >>
            move.time;
        record.moves.push_back(move);
    }
    log.Write("record read");
}

bool CResumeManager::LoadRecord(const char* gbkPath) {
    CFile file;
    if (!file.Open(gbkPath, CFile::modeRead))
        return false;
    GameRecord record;
    try {
        CArchive archive(&file, CArchive::load);
        SerializeRecord(archive, record);
    } catch (const CArchiveException&) {
        return false;
    }
    file.Close();
    // SerializeRecord returns normally on another version with only that field read, so the
    // refusal has to happen here, before m_record is replaced.
    if (record.version != 1.0) {
        AfxMessageBox("文件版本太低,无法进行续盘!");
        return false;
    }

    // Only a record read whole reaches the player registry.
    m_record = std::move(record);
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    // Only two names are stored: view seats 0 and 1 take them, and a seat from 2 up gets an empty
    // nickname. A seat without a player is skipped.
    for (int colour = 0; colour < m_record.playerCount; ++colour)
        if (PlayerRecord* player = players->FindByViewSeat(static_cast<std::int16_t>(colour)))
            CopyName(player->nickname, colour < 2 ? m_record.names[colour].c_str() : "",
                     colour < 2 ? m_record.names[colour].size() : 0);
    return true;
}

void CResumeManager::PlaceRecordPieces() const {
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    const CArmyBoard* board = CSingletonGameParas::getBoard();
    for (int i = 0; i < GameRecord::kStartEntries; ++i) {
        const CBasePoint point = CBasePoint::FromCode(m_record.startCodes[i]);
        if (board->IsValidPoint(point))
            diagram->AddPiece(point, m_record.startKinds[i], m_record.startOwners[i], 1, false);
    }
}

void CResumeManager::SerializeLayout(CArchive& archive, LayoutRecord& layout) {
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        if (archive.IsStoring()) {
            archive << layout.point[i] << layout.kind[i];
            DebugTrace("保存布局：point(%d),value=%d", layout.point[i], layout.kind[i]);
        } else {
            archive >> layout.point[i] >> layout.kind[i];
            DebugTrace("加载布局：point(%d),value=%d", layout.point[i], layout.kind[i]);
        }
    }
}

bool CResumeManager::ReadLayoutFile(const char* gbkPath, LayoutRecord& layout) {
    CFile file;
    // A longer file is accepted; what follows the 25 entries is not read.
    if (!file.Open(gbkPath, CFile::modeRead) || file.GetLength() < kLayoutFileSize)
        return false;
    // Reads into a copy, so a load that fails halfway leaves the caller's layout as it was.
    LayoutRecord read = layout;
    try {
        CArchive archive(&file, CArchive::load);
        SerializeLayout(archive, read);
    } catch (const CArchiveException&) {
        return false; // the file shrank under us
    }
    layout = read;
    return true;
}

bool CResumeManager::SaveLayout() {
    if (LayoutState == LAYOUT_NONE) {
        AfxMessageBox("无布局信息，无法保存");
        return false;
    }
    if (LayoutState == LAYOUT_RECORD)
        return false;
    if (LayoutState != LAYOUT_OWN)
        return true;

    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    CArmyBoard* board = CSingletonGameParas::getBoard();
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    const std::int16_t colour = players->GetMyViewSeat();
    LayoutRecord layout;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        const CBasePoint cell(kLayoutCells[i][0], kLayoutCells[i][1]);
        // The table is in the owner's own view, so each cell is turned to where this seat's area
        // lies on the board before the lookup.
        const CBasePoint absolute = board->RotatePoint(colour, ReferenceSeat, cell);
        const CBasePiece* piece = diagram->GetPieceAt(&absolute);
        // A layout is only whole while every cell holds one of the user's pieces.
        if (!piece || piece->GetOwner() != colour) {
            AfxMessageBox("无布局信息，无法保存");
            return false;
        }
        // The unturned cell is stored, so the file does not depend on the seat it was saved from.
        layout.point[i] = cell.GetCode();
        layout.kind[i] = piece->GetKind();
    }

    CFileDialog dialog(FALSE, "jqrd", "*.jqrd", OFN_HIDEREADONLY,
                       "布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||");
    // The dialog opens in the layout folder; the process's current directory stays as it is.
    dialog.SetInitialFolder(ManualPath.c_str());
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty())
        return false;
    CFile file;
    // modeCreate empties an existing file, hence all 25 cells are checked before this point.
    if (!file.Open(dialog.GetPathName().c_str(), CFile::modeCreate | CFile::modeWrite)) {
        AfxMessageBox("棋局保存失败");
        return false;
    }
    try {
        CArchive archive(&file, CArchive::store);
        SerializeLayout(archive, layout);
        // Closing writes out buffered data while still inside the try, so an archive exception
        // there leads to the failure message and not the success one.
        archive.Close();
    } catch (const CArchiveException&) {
        AfxMessageBox("棋局保存失败");
        return false;
    }
    file.Close();
    AfxMessageBox("保存成功");
    return true;
}
