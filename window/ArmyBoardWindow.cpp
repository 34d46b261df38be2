// The board window's geometry, view turning, painting and round state. Input is in
// ArmyBoardInput.cpp, the game messages in ArmyBoardMessages.cpp.
#include "window/ArmyBoardWindow.h"

#include "app/BitmapDrawing.h"
#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "app/WaveResource.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Pen.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "window/DialogCutPiece.h"
#include "window/GameStyle.h"

CArmyBoardWindow::CArmyBoardWindow()
    : m_hArrow(LoadCursor(nullptr, IDC_ARROW)), m_hCross(LoadCursor(nullptr, IDC_CROSS)) {}

CArmyBoardWindow::~CArmyBoardWindow() {
    if (m_memory.GetSafeHdc())
        m_memory.SelectObject(m_pOldMemoryBitmap);
    if (m_pTip && m_pTip->GetSafeHwnd())
        m_pTip->DestroyWindow();
    m_pTip.reset();
    if (m_pCutPiece && m_pCutPiece->GetSafeHwnd())
        m_pCutPiece->DestroyWindow();
    m_pCutPiece.reset();
    if (GetSafeHwnd())
        DestroyWindow();
    for (auto& entry : m_mapTrailIcon)
        if (entry.second)
            DestroyIcon(entry.second);
}

void InstallBoardWindowFactory() {
    CSingletonGameParas::setBoardFactory([] { return std::make_unique<CArmyBoardWindow>(); });
}

// ---- geometry

void CArmyBoardWindow::SetBoardSize(int width, int height) {
    m_nBoardWidth = width;
    m_nBoardHeight = height;
}

void CArmyBoardWindow::SetSpacing(int columnStep, int rowStep) {
    m_nSpacingX = columnStep;
    m_nSpacingY = rowStep;
}

void CArmyBoardWindow::SetSkew(std::int16_t horizontalPerRow, std::int16_t verticalPerColumn) {
    m_nSkewX = horizontalPerRow;
    m_nSkewY = verticalPerColumn;
}

void CArmyBoardWindow::SetOrigin(int x, int y) {
    m_ptOrigin = CPoint(x, y);
}

CPoint CArmyBoardWindow::PointToPixel(CBasePoint point) const {
    const int x = point.GetX();
    const int y = point.GetY();
    return CPoint(m_nSpacingX * x + m_nSkewX * y + m_ptOrigin.x,
                  m_nSkewY * x + m_nSpacingY * y + m_ptOrigin.y);
}

CBasePoint CArmyBoardWindow::PixelToPoint(int x, int y) const {
    // 64-bit products: a skin may give any spacing, and C++ division already truncates toward
    // zero as the mapping wants.
    const std::int64_t a = m_nSpacingX;
    const std::int64_t d = m_nSpacingY;
    const std::int64_t b = m_nSkewX;
    const std::int64_t c = m_nSkewY;
    const std::int64_t sx = x + m_nSpacingX / 2 - m_ptOrigin.x;
    const std::int64_t sy = y + m_nSpacingY / 2 - m_ptOrigin.y;
    const std::int64_t det = a * d - b * c;
    if (det == 0)
        return CBasePoint(-1, -1);
    return CBasePoint(static_cast<std::int16_t>((d * sx - b * sy) / det),
                      static_cast<std::int16_t>((a * sy - c * sx) / det));
}

CBasePoint CArmyBoardWindow::ToView(CBasePoint absolute) const {
    if (LocalMode == 1)
        return absolute;
    const std::int16_t colour = CSingletonGameParas::getPlayerManager()->GetMyViewSeat();
    return colour < 0 ? absolute : RotatePoint(ReferenceSeat, colour, absolute);
}

CBasePoint CArmyBoardWindow::FromView(CBasePoint view) const {
    if (LocalMode == 1)
        return view;
    const std::int16_t colour = CSingletonGameParas::getPlayerManager()->GetMyViewSeat();
    return colour < 0 ? view : RotatePoint(colour, ReferenceSeat, view);
}

CBasePoint CArmyBoardWindow::PointAtPixel(CPoint pixel) const {
    const CBasePoint view = PixelToPoint(pixel.x, pixel.y);
    // The invalid point of a degenerate spacing stays invalid whichever way it is turned.
    if (!IsValidPoint(view))
        return view;
    return FromView(view);
}

// ---- round state

void CArmyBoardWindow::ResetRound() {
    m_bBlink = false;
    m_bLayoutAccepted = false;
    m_vecMovePath.clear();
    m_vecValidPoint.clear();
    m_vecSelection.clear();
    m_vecLastMove.clear();
    m_bPicked = false;
    m_bHoverTarget = false;
    // A new round has new pieces: judgements of the old ones must not survive it.
    m_vecLegalTarget.clear();
    m_vecIllegalTarget.clear();
}

void CArmyBoardWindow::SetPicking(bool on) {
    m_bPicking = on;
    if (!on)
        SetCursor(m_hArrow);
}

void CArmyBoardWindow::PlaySoundId(std::uint16_t id) {
    if (SoundOn)
        PlayWaveResource(id);
}

// ---- painting

void CArmyBoardWindow::Redraw() {
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CArmyBoardWindow::ReplayForward() {
    CSingletonGameParas::getDiagram()->StepForward(m_vecSelection);
    Redraw();
}

void CArmyBoardWindow::ReplayBack() {
    CSingletonGameParas::getDiagram()->StepBack(m_vecSelection);
    Redraw();
}

void CArmyBoardWindow::ShowCutPieceDialog() {
    if (!m_pCutPiece || m_pCutPiece->GetSafeHwnd() == 0) {
        // The old object goes before the new one is made, window and all.
        m_pCutPiece.reset();
        m_pCutPiece = std::make_unique<CDialogCutPiece>();
    }
    m_pCutPiece->Show(1);
    m_pCutPiece->Refresh();
}

BOOL CArmyBoardWindow::OnEraseBkgnd(CDC*) {
    // The paint covers the whole board from its memory bitmap.
    return TRUE;
}

void CArmyBoardWindow::OnPaint() {
    CPaintDC dc(this);
    // The memory bitmap is kept from paint to paint while the board keeps its size: a repaint
    // then costs the drawing alone.
    if (!m_memory.GetSafeHdc() && !m_memory.CreateCompatibleDC(&dc))
        return;
    if (m_memorySize != CSize(m_nBoardWidth, m_nBoardHeight)) {
        m_memory.SelectObject(m_pOldMemoryBitmap);
        m_memoryBitmap.DeleteObject();
        m_pOldMemoryBitmap = nullptr;
        m_memorySize = CSize();
        if (!m_memoryBitmap.CreateCompatibleBitmap(&dc, m_nBoardWidth, m_nBoardHeight))
            return;
        m_pOldMemoryBitmap = m_memory.SelectObject(&m_memoryBitmap);
        m_memorySize = CSize(m_nBoardWidth, m_nBoardHeight);
    }

    const CSkinManager* skin = GetSkin();
    const RECT& board = skin->m_rcChessBoard;
    const RECT destination{0, 0, board.right - board.left, board.bottom - board.top};
    DrawBitmapInRect(&m_memory, destination, skin->m_hFrameBack, board, nullptr);

    DrawPieces(&m_memory);
    DrawHighlights(&m_memory);
    DrawMoveTrail(&m_memory);

    dc.BitBlt(0, 0, m_nBoardWidth, m_nBoardHeight, &m_memory, 0, 0, SRCCOPY);
}

void CArmyBoardWindow::DrawPieces(CDC* dc) {
    if (!dc)
        return;
    CArmyPieceShowElements* show = GetGameStyle()->GetPieceShowElements();
    if (!show)
        return;
    const int width = show->m_nPieceWidth;
    const int height = show->m_nPieceHeight;
    for (const auto& [code, piece] : CSingletonGameParas::getDiagram()->GetPositions()) {
        const std::int16_t owner = piece->GetOwner();
        // The strip has a row for each of the four seats and nothing else.
        if (owner < 0 || owner > 3)
            continue;
        const CPoint centre = PointToPixel(ToView(CBasePoint::FromCode(code)));
        const int left = centre.x - width / 2;
        const int top = centre.y - height / 2;
        // A face-down piece shows its back, whatever it is.
        const int column = piece->IsVisible() == 1 ? show->ImageColumnOfKind(piece) : 0;
        const RECT destination{left, top, left + width, top + height};
        const RECT source{column * width, owner * height, (column + 1) * width,
                          (owner + 1) * height};
        show->m_imgPieces.Draw(dc, destination, source);
    }
}

void CArmyBoardWindow::OutlineCell(CDC* dc, CBasePoint absolute) {
    const CBasePoint view = ToView(absolute);
    if (!IsValidPoint(view))
        return;
    const CArmyPieceShowElements* show = GetGameStyle()->GetPieceShowElements();
    const int width = show->m_nPieceWidth;
    const int height = show->m_nPieceHeight;
    const CPoint centre = PointToPixel(view);
    const int left = centre.x - width / 2;
    const int top = centre.y - height / 2;
    dc->MoveTo(left, top);
    dc->LineTo(left + width, top);
    dc->LineTo(left + width, top + height);
    dc->LineTo(left, top + height);
    dc->LineTo(left, top);
}

void CArmyBoardWindow::DrawHighlights(CDC* dc) {
    if (!dc)
        return;
    constexpr COLORREF kOutline = RGB(255, 20, 20);
    CPen lastMovePen(PS_SOLID, 3, kOutline);
    CPen* old = dc->SelectObject(&lastMovePen);
    if (!m_bBlink)
        for (const PointCode code : m_vecLastMove)
            OutlineCell(dc, CBasePoint::FromCode(code));
    CPen selectionPen(PS_SOLID, 3, kOutline);
    dc->SelectObject(&selectionPen);
    for (const PointCode code : m_vecSelection)
        OutlineCell(dc, CBasePoint::FromCode(code));
    dc->SelectObject(old);
}

HICON CArmyBoardWindow::TrailIcon(int id) {
    const auto known = m_mapTrailIcon.find(id);
    if (known != m_mapTrailIcon.end())
        return known->second;
    HICON icon = LoadIcon(nullptr, MAKEINTRESOURCE(id));
    m_mapTrailIcon.emplace(id, icon);
    return icon;
}

namespace {

// The arrow icon of a step in the view (x grows to the right, y downward); 0 for no step.
int TrailIconId(int dx, int dy) {
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    // Rows by dy -1, 0, 1; columns by dx -1, 0, 1.
    constexpr int kIcons[3][3] = {{353, 204, 207}, {352, 0, 203}, {354, 205, 206}};
    return kIcons[sy + 1][sx + 1];
}

} // namespace

void CArmyBoardWindow::DrawMoveTrail(CDC* dc) {
    if (!dc || m_vecMovePath.empty())
        return;
    // The first point is compared with itself: it gets no arrow, and every later point shows
    // the direction from which the path reached it.
    PointCode previous = m_vecMovePath.front();
    for (const PointCode code : m_vecMovePath) {
        const CBasePoint from = CBasePoint::FromCode(previous);
        if (!IsValidPoint(from))
            return;
        const CBasePoint viewFrom = ToView(from);
        const CBasePoint viewTo = ToView(CBasePoint::FromCode(code));
        const int id =
            TrailIconId(viewTo.GetX() - viewFrom.GetX(), viewTo.GetY() - viewFrom.GetY());
        if (id != 0) {
            HICON icon = TrailIcon(id);
            if (!icon)
                return;
            const CPoint centre = PointToPixel(viewTo);
            DrawIconEx(dc->GetSafeHdc(), centre.x - 12, centre.y - 12, icon, 24, 24, 0, nullptr,
                       DI_NORMAL);
        }
        previous = code;
    }
}

void CArmyBoardWindow::OnTimer(UINT_PTR id) {
    if (id != kBlinkTimerId) {
        CArmyBoard::OnTimer(id);
        return;
    }
    if (GameState != 2)
        KillTimer(kBlinkTimerId);
    m_bBlink = !m_bBlink;
    Redraw();
}
