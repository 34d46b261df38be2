#pragma once
// CResumeManager: reads game records (.jqr) and reads and writes layouts (.jqrd), and keeps the
// layout state the board and the button bar test. Both files are the class library's archive
// form, little-endian, and are exchanged with other installations: their bytes are binding.
// Reading a file is untrusted input: a file that does not parse is refused whole and nothing
// outside the reader changes. One process-wide object, game thread only.

#include "model/GameRecord.h"
#include "model/LayoutRecord.h"

#include <cstdint>
#include <string>

class CArchive;

// LayoutState values.
constexpr std::int16_t LAYOUT_NONE = 0;
constexpr std::int16_t LAYOUT_RECORD = 1; // a game record is loaded
constexpr std::int16_t LAYOUT_OWN = 2;    // the user's own layout is on the board

// The folder of layout and record files (GBK, ending in a backslash); the options set it.
extern std::string ManualPath;

class CResumeManager {
public:
    static constexpr std::uint64_t kLayoutFileSize = 150;
    // The 25 cells of a layout, in file order, in the owner's own view.
    static const std::int16_t kLayoutCells[LayoutRecord::PieceCount][2];

    virtual ~CResumeManager() = default;
    static CResumeManager* Instance();

    // Reads a .jqr into the record kept here. False, without a message, when the file cannot be
    // opened or does not parse (its caller reports "文件读取失败！"); false after the message
    // "文件版本太低,无法进行续盘!" for another version. On success the players of the recorded
    // colours get the recorded names as nicknames.
    bool LoadRecord(const char* gbkPath);
    // Reads or writes a record in file order; a load throws CArchiveException on anything that
    // does not parse (the file ends, a text runs past its end, counts out of range) and stops
    // after the version when that is not 1.0.
    void SerializeRecord(CArchive& archive, GameRecord& record);
    // Reads or writes the 25 entries of a layout; every entry goes to the debugger output.
    void SerializeLayout(CArchive& archive, LayoutRecord& layout);
    // Reads a .jqrd: false when it cannot be opened or is shorter than a layout.
    bool ReadLayoutFile(const char* gbkPath, LayoutRecord& layout);
    // Asks for a file and saves the user's layout from the board model; reports in message boxes.
    bool SaveLayout();
    // The resume message carries nothing the game uses.
    template <class ResumeRecord> void TakeLayoutMessage(ResumeRecord) {}

    const GameRecord& Record() const { return m_record; }
    // Stands the record's starting pieces on the board model of the current game type, face up,
    // without rotation; entries whose point is no board point are empty and skipped. The model
    // is not cleared first.
    void PlaceRecordPieces() const;

    std::int16_t LayoutState = LAYOUT_NONE;

private:
    GameRecord m_record;
};
