#pragma once
// CGameStyle: the images the board and the captured-pieces window draw pieces with. It owns the
// board's and the pieces' show elements; one instance exists, made on first use by GetGameStyle
// and deleted by ReleaseGameStyle (the board pane's teardown). Game thread only.

#include "app/ImageHolder.h"
#include "model/BasePiece.h"
#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

// The two board bitmaps of the module. The army board paints its background from the skin and
// draws neither; they are loaded all the same, as every board type keeps them.
class CBaseBoardShowElements {
public:
    CBaseBoardShowElements() = default;
    CBaseBoardShowElements(const CBaseBoardShowElements&) = delete;
    CBaseBoardShowElements& operator=(const CBaseBoardShowElements&) = delete;
    virtual ~CBaseBoardShowElements();

    // Loads module bitmaps 149 and 146; a missing one stays null.
    void LoadBoardBitmaps();
    HBITMAP m_hBoard = nullptr;
    HBITMAP m_hBoardSmall = nullptr;
};

class CArmyBoardShowElements : public CBaseBoardShowElements {};

// The piece strip of the skin and the module's piece bitmaps.
class CBasePieceShowElements {
public:
    CBasePieceShowElements() = default;
    CBasePieceShowElements(const CBasePieceShowElements&) = delete;
    CBasePieceShowElements& operator=(const CBasePieceShowElements&) = delete;
    virtual ~CBasePieceShowElements();

    virtual void LoadPieceImages() = 0;
    // The second loading step, run right after LoadPieceImages; nothing to do for these pieces.
    virtual void LoadMoreImages() {}
    // Null for a null piece; a face-up piece's front bitmap of (kind, owner), or its owner's back
    // when there is none; a face-down piece's owner's back; null when nothing is found. The
    // handles belong to the show elements.
    virtual HBITMAP GetPieceBitmap(const CBasePiece* piece) const;

    // The strip column of the piece's kind; 0 for a null piece and for any kind outside -2..9.
    static std::int16_t ImageColumnOfKind(const CBasePiece* piece);
    static std::int16_t ImageColumnOfKind(PieceKind kind);

    // One row per owner seat 0..3, one column per kind; drawn by the board.
    CImageHolder m_imgPieces;
    // Loaded with the strip; nothing draws it.
    CImageHolder m_imgPieceBorder;
    std::int16_t m_nPieceWidth = 32;
    std::int16_t m_nPieceHeight = 32;
    void SetPieceSize(std::int16_t width, std::int16_t height) {
        m_nPieceWidth = width;
        m_nPieceHeight = height;
    }

protected:
    // Front bitmaps by (kind, owner); the face-down key -23 has one per owner too.
    std::map<std::pair<PieceKind, std::int16_t>, HBITMAP> m_mapFront;
    // Back bitmaps by owner seat 0..3.
    std::map<std::int16_t, HBITMAP> m_mapBack;
};

class CArmyPieceShowElements : public CBasePieceShowElements {
public:
    // The skin's strip and border files, then the module bitmaps: 48 fronts, 4 backs and the 4
    // face-down fronts.
    void LoadPieceImages() override;

    // The module bitmap id of a front (kind one of the twelve, owner 0..3); 0 for anything else.
    static int FrontBitmapId(PieceKind kind, std::int16_t owner);
    static int BackBitmapId(std::int16_t owner);
};

class CGameStyle {
public:
    CGameStyle();
    CGameStyle(const CGameStyle&) = delete;
    CGameStyle& operator=(const CGameStyle&) = delete;
    ~CGameStyle();

    CArmyBoardShowElements* GetBoardShowElements() { return m_pBoardShow.get(); }
    CArmyPieceShowElements* GetPieceShowElements() { return m_pPieceShow.get(); }

private:
    std::unique_ptr<CArmyBoardShowElements> m_pBoardShow;
    std::unique_ptr<CArmyPieceShowElements> m_pPieceShow;
};

// The game style, created on first use (nothing loaded: the board pane loads the images).
CGameStyle* GetGameStyle();
// Deletes it; a later GetGameStyle makes a new, empty one.
void ReleaseGameStyle();
