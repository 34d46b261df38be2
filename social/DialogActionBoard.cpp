/*
 * Runs a pop-up picker of actions, with tabs for the categories and a paged grid of pictures. Open
 * creates it on the heap; the mouse leaving, the focus going or a pick closes it through OnCancel,
 * and it then deletes itself. ShownItems decides what the current page holds, and both painting
 * and hit testing use it, so a click finds the item drawn there. Grid cells are relative to the
 * grid and must be moved down by the top band to become client coordinates. DispatchScope puts off
 * the deletion until the outermost message handler has returned.
 */
#include "social/DialogActionBoard.h"

#include "app/ActionSkin.h"
#include "app/BaseTool.h"
#include "app/WidePath.h"
#include "platform/base/DebugOutput.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiplusGraphics.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "social/ActionManager.h"
#include "social/DialogActionWord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr COLORREF kBandColour = RGB(253, 250, 253);
constexpr COLORREF kGridColour = RGB(200, 200, 100);
constexpr COLORREF kLabelBandColour = RGB(225, 225, 125);
constexpr COLORREF kNameColour = RGB(10, 10, 120);
constexpr COLORREF kFrameColour = RGB(100, 15, 151);
constexpr COLORREF kLineColour = RGB(223, 130, 146);
constexpr COLORREF kHoverOutlineColour = RGB(0, 75, 151);
constexpr COLORREF kHoverTextColour = RGB(200, 25, 25);
constexpr UINT kIconId = 127;

const char kPreviousPage[] = "上一页";
const char kNextPage[] = "下一页";

// Raised in the constructor and lowered in the destructor, so a closed picker still counts until
// its delayed deletion has happened.
int g_liveCount = 0;

Gdiplus::Color Opaque(COLORREF colour) {
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// Strictly inside: a point on an edge is in no cell.
bool StrictlyInside(const CRect& rect, CPoint point) {
    return point.x > rect.left && point.x < rect.right && point.y > rect.top &&
           point.y < rect.bottom;
}

} // namespace

// After ShowAt returns TRUE the board may already be deleted, so the pointer must not be used
// again here.
void CDialogActionBoard::Open(CActionManager& manager, CWnd* owner, const CRect& rect,
                              std::uint32_t targetId) {
    auto* board = new CDialogActionBoard(owner, &manager, targetId);
    // Once shown it frees itself; one that could not be made is freed here.
    if (!board->ShowAt(owner, rect))
        delete board;
}

CDialogActionBoard::CDialogActionBoard(CWnd* owner, CActionManager* manager, std::uint32_t targetId)
    : CDialog(IDD, owner), m_pManager(manager), m_nTargetId(targetId) {
    ++g_liveCount;
    const CActionSkin& skin = GetActionSkin();
    // The top band is just high enough for the tabs: an offset of 5 and a tab height of 20 put the
    // grid at y 25.
    m_nTopHeight = skin.m_nTabHeight + skin.m_nTabOffsetY;
    m_nBottomHeight = skin.m_nBottomBandHeight;
    m_hTopButtons = skin.m_hTopButtons;
    // The 12 by 6 cell is what DrawCaption assumes when it centres text, so the two must change
    // together.
    m_font.CreateFont(12, 6, 0, 0, 500, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "宋体");
    m_hIcon = LoadIcon(nullptr, MAKEINTRESOURCE(kIconId));
    // Read once: the directory's box for a missing user must not come back at every paint.
    if (m_pManager != nullptr && m_pManager->Directory() != nullptr)
        m_nMySelfId = m_pManager->Directory()->GetMySelfId();
}

CDialogActionBoard::~CDialogActionBoard() {
    --g_liveCount;
    // A window still open goes with the dialog base (no self-deletion then); it gives up the
    // icon first.
    if (GetSafeHwnd() != 0) {
        SetIcon(nullptr, TRUE);
        SetIcon(nullptr, FALSE);
    }
    if (m_hIcon != nullptr)
        DestroyIcon(m_hIcon);
}

int CDialogActionBoard::LiveCount() {
    return g_liveCount;
}

// FALSE means that no window was made and the caller still owns the object. On TRUE the object
// owns itself, and the scope's destructor may free it on the way out.
BOOL CDialogActionBoard::ShowAt(CWnd* owner, const CRect& rect) {
    if (!Create(IDD, owner))
        return FALSE;
    // Showing may already close it (the focus taken away at once): it then goes afterwards.
    const DispatchScope scope(this);
    // The size comes from the catalogue: a picker larger than the screen would only cost memory.
    const int width = std::clamp(rect.Width(), 0, GetSystemMetrics(SM_CXSCREEN));
    const int height = std::clamp(rect.Height(), 0, GetSystemMetrics(SM_CYSCREEN));
    // This size change reaches OnSize, which fits the grid made in OnInitDialog to the real
    // window.
    SetWindowPos(nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(SW_SHOWNORMAL);
    SetFocus();
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}

BOOL CDialogActionBoard::OnInitDialog() {
    OutputDebugString("OnInitDialog 1");
    CDialog::OnInitDialog();
    const CActionSkin& skin = GetActionSkin();
    CRect client;
    GetClientRect(&client);
    // 40 by 40 is the cell size used when there is no manager to ask.
    int cellWidth = 40;
    int cellHeight = 40;
    if (m_pManager != nullptr)
        m_pManager->GetPreviewSize(cellWidth, cellHeight);
    m_pBoard = std::make_unique<CActionBoard>();
    m_pBoard->Init(client.Width(), client.Height(), cellWidth, cellHeight, skin.m_nTabOffsetX,
                   skin.m_nTabOffsetY, m_nTopHeight, m_nBottomHeight);
    OutputDebugString("OnInitDialog 2");
    const int width = client.Width();
    const int height = client.Height();
    // Provisional places; LayoutLabels replaces them at the first size of at least 100 by 100.
    m_rcPrevious = CRect(width - 120, height - 25, width - 80, height - 5);
    m_rcNext = CRect(width - 60, height - 25, width - 20, height - 5);
    m_mapTabs.clear();
    if (m_pManager != nullptr) {
        for (const auto& [index, name] : m_pManager->TypeNames()) {
            Tab tab;
            tab.typeIndex = index;
            // The place follows from the type index, not from the count of tabs so far. With an
            // offset of 10 and an interval of 60, type 2 starts at 130 even if type 1 does not
            // exist.
            const int left = skin.m_nTabOffsetX + index * skin.m_nTabInterval;
            tab.rect = CRect(left, skin.m_nTabOffsetY, left + skin.m_nTabWidth,
                             skin.m_nTabOffsetY + skin.m_nTabHeight);
            tab.caption = name;
            m_mapTabs[index] = tab;
        }
    }
    m_nCurrentType = 0;
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);
    OutputDebugString("OnInitDialog 3");
    return TRUE;
}

void CDialogActionBoard::LayoutLabels(int width, int height) {
    m_rcCounter = CRect(width - 200, height - 20, width - 160, height);
    m_rcPrevious = CRect(width - 120, height - 20, width - 80, height);
    m_rcNext = CRect(width - 60, height - 20, width - 20, height);
}

void CDialogActionBoard::OnSize(UINT type, int cx, int cy) {
    CDialog::OnSize(type, cx, cy);
    // A tiny window keeps the previous grid and labels instead of being laid out in no space.
    if (cx < 100 || cy < 100)
        return;
    // WM_SIZE can arrive before OnInitDialog has made the grid.
    if (m_pBoard) {
        const int pagesBefore = GetPageCount(m_nCurrentType);
        m_pBoard->Resize(cx, cy, m_nTopHeight, m_nBottomHeight);
        // With another page count the current page may no longer exist or may hold other items, so
        // paging starts again. Invalidate below only queues the paint, which therefore already
        // sees the new label places.
        if (GetPageCount(m_nCurrentType) != pagesBefore)
            m_nPage = 1;
        Invalidate();
    }
    LayoutLabels(cx, cy);
}

int CDialogActionBoard::GetPageCount(int typeIndex) const {
    if (m_pManager == nullptr)
        return 0;
    int items = 0;
    // The comparison adds 1 for an item of this category and 0 for any other.
    for (const ActionItem& item : m_pManager->Items())
        items += item.category == typeIndex;
    return PageCount(items, m_pBoard ? *m_pBoard : ActionBoardGrid{});
}

std::vector<std::size_t> CDialogActionBoard::ShownItems() const {
    if (m_pManager == nullptr || !m_pBoard)
        return {};
    return ItemsOnPage(m_pManager->Items(), m_nCurrentType, m_nTargetId, m_nMySelfId, m_nPage,
                       *m_pBoard);
}

// Needs m_pBoard. Callers get an index from ShownItems or HitItem, which give none without a grid.
CRect CDialogActionBoard::CellRect(int indexOnPage) const {
    CRect cell = m_pBoard->CellOf(indexOnPage);
    cell.OffsetRect(0, m_nTopHeight);
    return cell;
}

// Returns an index into the manager's Items(), while indexOnPage receives the position on the
// page. If the page shows items 4 and 9, a point in the second cell returns 9 and sets the
// position to 1. On a miss the result is -1 and indexOnPage is left alone.
int CDialogActionBoard::HitItem(CPoint point, int* indexOnPage) const {
    const std::vector<std::size_t> shown = ShownItems();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (StrictlyInside(CellRect(static_cast<int>(i)), point)) {
            if (indexOnPage != nullptr)
                *indexOnPage = static_cast<int>(i);
            return static_cast<int>(shown[i]);
        }
    }
    return -1;
}

// ---- painting

BOOL CDialogActionBoard::OnEraseBkgnd(CDC*) {
    return TRUE;
}

void CDialogActionBoard::DrawCaption(CDC& dc, const std::string& text, const CRect& rect,
                                     COLORREF colour) {
    // Centred by the font's nominal cell: 6 pixels a byte, 12 pixels high.
    const int bytes = static_cast<int>(text.size());
    CFont* previous = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(colour);
    // For "1/3" in a box 40 wide and 20 high the text takes 18 pixels, so it starts 11 from the
    // left and 4 from the top.
    dc.TextOut(rect.left + (rect.Width() - bytes * 6) / 2, rect.top + rect.Height() / 2 - 6,
               text.c_str(), bytes);
    dc.SelectObject(previous);
}

// The button bitmap holds its frames side by side, each one tab wide: 0 is plain, 1 hovered and 2
// current. With tabs 60 wide, frame 2 is copied from x 120. Without a bitmap only the caption is
// drawn.
void CDialogActionBoard::DrawTab(CDC& dc, const Tab& tab, int frame, COLORREF colour) {
    if (m_hTopButtons != nullptr) {
        CDC source;
        source.CreateCompatibleDC(&dc);
        CBitmap* previous = source.SelectObject(CBitmap::FromHandle(m_hTopButtons));
        dc.BitBlt(tab.rect.left, tab.rect.top, tab.rect.Width(), tab.rect.Height(), &source,
                  frame * GetActionSkin().m_nTabWidth, 0, SRCCOPY);
        source.SelectObject(previous);
    }
    DrawCaption(dc, tab.caption, tab.rect, colour);
}

// Pictures are decoded on first use and kept for later paints. The board owns them, so the caller
// must not delete the result, and it may be null when no picture could be loaded.
Gdiplus::Image* CDialogActionBoard::PictureOf(std::size_t itemIndex) {
    const ActionItem& item = m_pManager->Items()[itemIndex];
    if (item.hasPreview && !item.preview.empty()) {
        auto& picture = m_pictures[itemIndex];
        if (!picture)
            picture.reset(Gdiplus::Image::FromMemory(item.preview.data(), item.preview.size()));
        return picture.get();
    }
    if (!m_bDefaultLoaded) {
        // Set before the attempt, so a missing or unreadable default file is not tried again at
        // each paint.
        m_bDefaultLoaded = true;
        const std::string& path = GetActionSkin().m_strDefaultPreview;
        if (!path.empty())
            m_defaultPicture.reset(
                Gdiplus::Image::FromFile(WidePathFromAnsi(path.c_str()).c_str()));
    }
    return m_defaultPicture.get();
}

// Draws the grid off screen and copies it in one step, which avoids flicker. It needs both the
// grid and the manager, which OnPaint checks.
void CDialogActionBoard::DrawGrid(CDC& dc) {
    const CActionBoard& grid = *m_pBoard;
    // The grid's bitmap is cut to what the window can show of it: cells as large as the
    // catalogue may ask for must not size a bitmap beyond the client area.
    CRect client;
    GetClientRect(&client);
    const int width = std::min(grid.gridWidth + 2, client.Width());
    const int height = std::min(grid.gridHeight + 2, client.Height() - m_nTopHeight);
    // A window no higher than the top band leaves nothing to draw.
    if (width <= 0 || height <= 0)
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.FillSolidRect(0, 0, width, height, kGridColour);
    {
        // The GDI+ object lives in its own block so that its output is flushed and the device
        // context released before BitBlt reads the bitmap.
        Gdiplus::Graphics graphics(memory.GetSafeHdc());
        const Gdiplus::Font nameFont(L"宋体", 10);
        const Gdiplus::SolidBrush nameBrush(Opaque(kNameColour));
        const Gdiplus::SolidBrush bandBrush(Opaque(kLabelBandColour));
        Gdiplus::StringFormat centred;
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        std::vector<ActionItem>& items = m_pManager->Items();
        const std::vector<std::size_t> shown = ShownItems();
        // n counts the shown items from the first page on, so the coloured bands alternate
        // across pages as they do within one.
        const int before = (m_nPage - 1) * grid.PerPage();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ActionItem& item = items[shown[i]];
            const CRect cell = grid.CellOf(static_cast<int>(i));
            if (Gdiplus::Image* picture = PictureOf(shown[i]))
                graphics.DrawImage(picture, cell.left, cell.top, cell.Width(), cell.Height());
            // With 9 cells a page, page 2 starts at n = 10, which gets a band, just as the last
            // item of page 1, n = 9, did not.
            const int n = before + static_cast<int>(i) + 1;
            // The name goes into the gap under the picture, and the band reaches half a horizontal
            // gap past the cell on both sides.
            const Gdiplus::Rect band(cell.left - grid.horizontalGap / 2, cell.bottom,
                                     cell.Width() + grid.horizontalGap, grid.verticalGap);
            if (n % 2 == 0)
                graphics.FillRectangle(&bandBrush, band);
            const std::wstring name = WidePathFromAnsi(item.name.c_str());
            graphics.DrawString(name.c_str(), -1, &nameFont,
                                Gdiplus::RectF(static_cast<Gdiplus::REAL>(band.X),
                                               static_cast<Gdiplus::REAL>(band.Y),
                                               static_cast<Gdiplus::REAL>(band.Width),
                                               static_cast<Gdiplus::REAL>(band.Height)),
                                &centred, &nameBrush);
            // The cell is written into the manager's own item, in client coordinates, so it
            // describes the last paint that showed the item.
            CRect stored = cell;
            stored.OffsetRect(0, m_nTopHeight);
            item.cell = stored;
        }
        const Gdiplus::Pen frame(Opaque(kFrameColour));
        // GDI+ draws the far edges at x + width and y + height, here gridWidth + 1 and gridHeight
        // + 1: the last column and row of an uncut bitmap, hence the 2 extra pixels in its size.
        graphics.DrawRectangle(&frame, grid.leftMargin, grid.topMargin,
                               grid.gridWidth + 1 - grid.leftMargin,
                               grid.gridHeight + 1 - grid.topMargin);
        const Gdiplus::Pen line(Opaque(kLineColour));
        for (int i = 1; i < grid.rows; ++i) {
            // The line lies under a row and its name band: a top margin of 5, cells 40 high and
            // gaps of 20 put the first line at 65.
            const int y = grid.topMargin + i * (grid.cellHeight + grid.verticalGap);
            graphics.DrawLine(&line, grid.leftMargin, y, width - 1, y);
        }
        for (int j = 1; j < grid.columns; ++j) {
            const int x = j * (grid.cellWidth + grid.horizontalGap) + grid.leftMargin - 1;
            graphics.DrawLine(&line, x, grid.topMargin, x, height - 1);
        }
    }
    dc.BitBlt(0, m_nTopHeight, width, height, &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory context, being declared after it, and must be
    // deselected first to be freed.
    memory.SelectObject(previous);
}

void CDialogActionBoard::DrawHoverOutline(CDC& dc) {
    if (m_rcHover.IsRectEmpty())
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    const Gdiplus::Pen pen(Opaque(kHoverOutlineColour));
    // The outline runs one pixel left of the cell and one below its top, with its right edge on
    // cell.right and its bottom edge one below cell.bottom.
    graphics.DrawRectangle(&pen, m_rcHover.left - 1, m_rcHover.top + 1, m_rcHover.Width() + 1,
                           m_rcHover.Height());
}

void CDialogActionBoard::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    dc.FillSolidRect(0, 0, width, m_nTopHeight, kBandColour);
    dc.FillSolidRect(0, height - m_nBottomHeight, width, m_nBottomHeight, kBandColour);
    for (const auto& [index, tab] : m_mapTabs) {
        const bool current = index == m_nCurrentType;
        // The current tab never takes the hover look; frame 2 wins over frame 1.
        const bool hovered = !current && index == m_nHoverTab;
        DrawTab(dc, tab, current ? 2 : (hovered ? 1 : 0), hovered ? kHoverTextColour : 0);
    }
    DrawCaption(dc, kPreviousPage, m_rcPrevious, m_nHoverLabel < 0 ? kHoverTextColour : 0);
    DrawCaption(dc, kNextPage, m_rcNext, m_nHoverLabel > 0 ? kHoverTextColour : 0);
    char counter[32];
    std::snprintf(counter, sizeof counter, "%d/%d", m_nPage, GetPageCount(m_nCurrentType));
    DrawCaption(dc, counter, m_rcCounter, 0);
    if (!m_pBoard)
        return;
    const CActionBoard& grid = *m_pBoard;
    // The strips to the right of and below the grid start after the 2 extra pixels of the grid
    // bitmap and stop at the bottom band, which keeps the labels drawn above.
    dc.FillSolidRect(grid.gridWidth + 2, 0, width - (grid.gridWidth + 2), height - m_nBottomHeight,
                     kBandColour);
    const int underGrid = m_nTopHeight + grid.gridHeight + 2;
    dc.FillSolidRect(0, underGrid, width, height - m_nBottomHeight - underGrid, kBandColour);
    if (m_pManager != nullptr)
        DrawGrid(dc);
    // Last, so that no part of the paint covers it.
    DrawHoverOutline(dc);
}

// ---- pointer

void CDialogActionBoard::OnMouseMove(UINT flags, CPoint point) {
    // A leave request serves for one leave only, so it is made once and again only after
    // OnMouseLeave or a failed attempt.
    if (!m_bTracking) {
        TRACKMOUSEEVENT request;
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = GetSafeHwnd();
        m_bTracking = TrackMouseEvent(&request) != FALSE;
    }
    int indexOnPage = 0;
    if (HitItem(point, &indexOnPage) >= 0) {
        const CRect cell = CellRect(indexOnPage);
        // Cells share one size, so the top left corner is enough to tell them apart. Moving within
        // one cell causes no repaint.
        if (cell.left != m_rcHover.left || cell.top != m_rcHover.top) {
            m_rcHover = cell;
            Invalidate();
        }
    } else if (!m_rcHover.IsRectEmpty()) {
        m_rcHover.SetRectEmpty();
        Invalidate();
    }

    int hoverTab = -1;
    for (const auto& [index, tab] : m_mapTabs) {
        if (tab.rect.PtInRect(point)) {
            hoverTab = index;
            break;
        }
    }
    // -1 stands for the previous label, 1 for the next and 0 for neither; OnPaint reads the same
    // values.
    int hoverLabel = 0;
    if (m_rcPrevious.PtInRect(point))
        hoverLabel = -1;
    else if (m_rcNext.PtInRect(point))
        hoverLabel = 1;
    const bool overSomething = hoverTab >= 0 || hoverLabel != 0;
    if (hoverTab != m_nHoverTab || hoverLabel != m_nHoverLabel) {
        // Leaving one highlighted element for another (or for nothing) repaints the old one.
        if (m_bHover)
            Invalidate();
        m_nHoverTab = hoverTab;
        m_nHoverLabel = hoverLabel;
    }
    if (overSomething) {
        // The new highlight is drawn at once, without waiting for a paint. The stored hover values
        // let OnPaint draw it again later.
        CClientDC dc(this);
        if (hoverTab >= 0 && hoverTab != m_nCurrentType)
            DrawTab(dc, m_mapTabs[hoverTab], 1, kHoverTextColour);
        if (hoverLabel < 0)
            DrawCaption(dc, kPreviousPage, m_rcPrevious, kHoverTextColour);
        else if (hoverLabel > 0)
            DrawCaption(dc, kNextPage, m_rcNext, kHoverTextColour);
    }
    m_bHover = overSomething;
    CDialog::OnMouseMove(flags, point);
}

void CDialogActionBoard::OnMouseLeave() {
    m_bTracking = false;
    // Leaving the window closes the picker. The object still exists after this call, because
    // WindowProc holds a scope.
    OnCancel();
}

void CDialogActionBoard::OnLButtonDown(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    // A press outside can arrive while the mouse is captured, and it dismisses the picker.
    if (!client.PtInRect(point)) {
        OnCancel();
        return;
    }
    for (const auto& [index, tab] : m_mapTabs) {
        if (tab.rect.PtInRect(point)) {
            if (index != m_nCurrentType) {
                m_nCurrentType = index;
                // The old page number and the hovered cell belong to the previous category, so
                // both are reset.
                m_nPage = 1;
                m_rcHover.SetRectEmpty();
                Invalidate();
            }
            break;
        }
    }
    if (m_rcPrevious.PtInRect(point)) {
        m_nPage = m_nPage - 1 < 1 ? 1 : m_nPage - 1;
        Invalidate();
    } else if (m_rcNext.PtInRect(point)) {
        const int pages = GetPageCount(m_nCurrentType);
        // Next stops at the last page: on page 3 of 3 the sum 4 exceeds 3, so the page stays 3.
        m_nPage = m_nPage + 1 > pages ? pages : m_nPage + 1;
        Invalidate();
    }
    CDialog::OnLButtonDown(flags, point);
}

void CDialogActionBoard::OnLButtonUp(UINT flags, CPoint point) {
    const int hit = HitItem(point);
    if (hit < 0) {
        CDialog::OnLButtonUp(flags, point);
        return;
    }
    // Everything the pick needs is taken before the picker closes: closing ends its window, and
    // the word dialog runs after that.
    CActionManager* manager = m_pManager;
    // A copy, since the word dialog gets a pointer to it and runs its own message loop. A hit
    // implies that the manager is not null.
    const ActionItem item = manager->Items()[static_cast<std::size_t>(hit)];
    const std::uint32_t target = m_nTargetId;
    const std::uint32_t myself = m_nMySelfId;
    // An item without a default tip is sent straight away; one with a tip first goes through the
    // word dialog.
    if (item.defaultTip.empty()) {
        const ActionRequest request = PickerRequest(item, myself, target);
        manager->SendAction(&request);
        OnCancel();
        return;
    }
    OnCancel();
    CDialogActionWord word(&item, manager, target, nullptr);
    word.DoModal();
}

void CDialogActionBoard::OnKillFocus(CWnd* newWindow) {
    CDialog::OnKillFocus(newWindow);
    OnCancel();
}

void CDialogActionBoard::OnCaptureChanged(CWnd* window) {
    CDialog::OnCaptureChanged(window);
    OnCancel();
}

HCURSOR CDialogActionBoard::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(m_hIcon);
}

// ---- closing and lifetime

void CDialogActionBoard::OnCancel() {
    if (m_bClosing)
        return;
    m_bClosing = true;
    try {
        DestroyWindow();
    } catch (...) {
        OutputDebugString("捕捉到错误：CDialogActionBoard::OnCancel()");
        AfxMessageBox("窗口错误");
    }
}

// The last call for the window. Inside a handler the deletion is left to the outermost
// DispatchScope; otherwise it happens here. Either way the object must come from new.
void CDialogActionBoard::PostNcDestroy() {
    m_bWindowGone = true;
    if (m_nDispatchDepth == 0)
        delete this;
}

CDialogActionBoard::DispatchScope::DispatchScope(CDialogActionBoard* board) : m_board(board) {
    ++m_board->m_nDispatchDepth;
}

CDialogActionBoard::DispatchScope::~DispatchScope() {
    // If a click handler at depth 1 closes the window, the nested messages return to depth 1 and
    // delete nothing; the click's own scope reaches 0 and frees the board.
    if (--m_board->m_nDispatchDepth == 0 && m_board->m_bWindowGone)
        delete m_board;
}

LRESULT CDialogActionBoard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Keeps the object alive while a handler runs, even one that destroys the window. The result
    // is computed before the scope ends, and no member may be used after that.
    const DispatchScope scope(this);
    return CDialog::WindowProc(message, wParam, lParam);
}
