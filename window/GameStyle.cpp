/*
 * Keeps the board and piece images behind a single object made on demand. LoadPieceImages fills
 * two maps of bitmap handles, fronts by kind and owner and backs by owner, from ids that
 * FrontBitmapId and BackBitmapId compute; GetPieceBitmap then only looks them up. The show
 * elements own the handles and delete them on reload and on destruction, which ReleaseGameStyle
 * brings about, so a handle taken from them must not be kept past either.
 */
#include "window/GameStyle.h"

#include "app/PieceStrip.h"
#include "app/SkinManager.h"
#include "platform/gdi/Resources.h"

#include <array>

namespace {

// The key under which the fronts table keeps the face-down image of each owner.
constexpr PieceKind kFaceDownKey = -23;

// Each owner's fronts lie at base(owner) + offset(kind), two ids apart per kind.
constexpr std::array<int, 4> kFrontBase = {221, 222, 521, 522};
// The position in this list, not the kind's value, gives the id: kind 8 stands at index 1, so
// owner 0 has 221 + 2 = 223 and owner 1 has 224. Reordering the list would pair kinds with other
// bitmaps.
constexpr std::array<PieceKind, 12> kKindsInIdOrder = {0, 8, -1, 3, 6, 2, -2, 1, 7, 9, 5, 4};
constexpr std::array<int, 4> kBackId = {245, 246, 545, 546};
// Indexed by owner; the ids do not run in owner order.
constexpr std::array<int, 4> kFaceDownId = {253, 251, 252, 250};

std::unique_ptr<CGameStyle> g_gameStyle;

HBITMAP LoadModuleBitmap(int id) {
    return LoadBitmap(nullptr, MAKEINTRESOURCE(id));
}

// Taking the handle by reference lets it be nulled, so a second call on it does nothing.
void DeleteBitmap(HBITMAP& bitmap) {
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = nullptr;
}

} // namespace

CBaseBoardShowElements::~CBaseBoardShowElements() {
    DeleteBitmap(m_hBoard);
    DeleteBitmap(m_hBoardSmall);
}

void CBaseBoardShowElements::LoadBoardBitmaps() {
    DeleteBitmap(m_hBoard);
    DeleteBitmap(m_hBoardSmall);
    m_hBoard = LoadModuleBitmap(149);
    m_hBoardSmall = LoadModuleBitmap(146);
}

CBasePieceShowElements::~CBasePieceShowElements() {
    for (auto& entry : m_mapFront)
        DeleteBitmap(entry.second);
    for (auto& entry : m_mapBack)
        DeleteBitmap(entry.second);
}

HBITMAP CBasePieceShowElements::GetPieceBitmap(const CBasePiece* piece) const {
    if (!piece)
        return nullptr;
    if (piece->IsVisible() == 1) {
        const auto front = m_mapFront.find({piece->GetKind(), piece->GetOwner()});
        if (front != m_mapFront.end())
            return front->second;
    }
    const auto back = m_mapBack.find(piece->GetOwner());
    return back != m_mapBack.end() ? back->second : nullptr;
}

std::int16_t CBasePieceShowElements::ImageColumnOfKind(PieceKind kind) {
    return static_cast<std::int16_t>(PieceStrip::ColumnOfKind(kind));
}

std::int16_t CBasePieceShowElements::ImageColumnOfKind(const CBasePiece* piece) {
    return piece ? ImageColumnOfKind(piece->GetKind()) : std::int16_t{0};
}

int CArmyPieceShowElements::FrontBitmapId(PieceKind kind, std::int16_t owner) {
    if (owner < 0 || owner > 3)
        return 0;
    for (std::size_t i = 0; i < kKindsInIdOrder.size(); ++i)
        if (kKindsInIdOrder[i] == kind)
            return kFrontBase[static_cast<std::size_t>(owner)] + 2 * static_cast<int>(i);
    return 0;
}

int CArmyPieceShowElements::BackBitmapId(std::int16_t owner) {
    return owner >= 0 && owner <= 3 ? kBackId[static_cast<std::size_t>(owner)] : 0;
}

void CArmyPieceShowElements::LoadPieceImages() {
    CSkinManager* skin = GetSkin();
    m_imgPieces.LoadFromFile(skin->m_strChessPieceFile.c_str());
    m_imgPieceBorder.LoadFromFile(skin->m_strChessPieceBorderFile.c_str());

    for (auto& entry : m_mapFront)
        DeleteBitmap(entry.second);
    for (auto& entry : m_mapBack)
        DeleteBitmap(entry.second);
    // clear() drops the handles without freeing them, hence the two loops before it.
    m_mapFront.clear();
    m_mapBack.clear();
    for (std::int16_t owner = 0; owner < 4; ++owner) {
        for (const PieceKind kind : kKindsInIdOrder)
            m_mapFront[{kind, owner}] = LoadModuleBitmap(FrontBitmapId(kind, owner));
        m_mapBack[owner] = LoadModuleBitmap(BackBitmapId(owner));
        // GetPieceBitmap reaches this entry only for a visible piece whose kind is -23; a piece
        // that is not visible gets its owner's back.
        m_mapFront[{kFaceDownKey, owner}] =
            LoadModuleBitmap(kFaceDownId[static_cast<std::size_t>(owner)]);
    }
}

CGameStyle::CGameStyle()
    : m_pBoardShow(std::make_unique<CArmyBoardShowElements>()),
      m_pPieceShow(std::make_unique<CArmyPieceShowElements>()) {}

CGameStyle::~CGameStyle() = default;

CGameStyle* GetGameStyle() {
    if (!g_gameStyle)
        g_gameStyle = std::make_unique<CGameStyle>();
    return g_gameStyle.get();
}

// Pointers obtained from GetGameStyle, and from its getters, dangle after this.
void ReleaseGameStyle() {
    g_gameStyle.reset();
}
