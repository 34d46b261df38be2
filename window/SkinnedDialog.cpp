#include "window/SkinnedDialog.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "platform/window/Application.h"

#include <array>
#include <cstring>
#include <string_view>

namespace {

// The bitmap resources behind CSkinnedDialog::Skin, in its order.
constexpr std::array<UINT, 6> skinResources{2023, 2024, 2025, 2027, 2028, 2029};

std::array<HBITMAP, skinResources.size()>& SkinHandles() {
    static std::array<HBITMAP, skinResources.size()> handles{};
    return handles;
}

// The close mark's place: 40 pixels in from the right edge, 3 down.
constexpr int closeMarkRight = 8;
constexpr int closeMarkSize = 32;
constexpr int closeMarkTop = 3;
constexpr COLORREF captionColour = RGB(10, 10, 140);
constexpr COLORREF titleColour = RGB(255, 255, 255);
constexpr POINT titleAt{10, 8};

// One row of cells at destination y from source row sourceY. The loop bound is compared as the
// drawing routines compare it, in floating point; the cell that would stick out at the right is
// the bitmap's right-hand cell, drawn flush with the edge over what lies there.
void PaintCellRow(CDC* dc, CDC* source, int bitmapWidth, int width, int y, int sourceY) {
    constexpr int cell = CSkinnedDialog::cellSize;
    for (int x = 0; static_cast<double>(x) < width + 0.1; x += cell) {
        if (width - x < cell) {
            dc->BitBlt(width - cell, y, cell, cell, source, bitmapWidth - cell, sourceY, SRCCOPY);
        } else {
            dc->BitBlt(x, y, cell, cell, source, x == 0 ? 0 : cell, sourceY, SRCCOPY);
        }
    }
}

} // namespace

CSkinnedDialog::CSkinnedDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CSkinnedDialog::~CSkinnedDialog() {
    // A window still open when the object goes (a modeless dialog deleted by hand) is destroyed
    // here, without the object deleting itself a second time.
    m_bDestructing = true;
    if (GetSafeHwnd() != 0) {
        DestroyWindow();
    }
}

void CSkinnedDialog::SetText(LPCTSTR gbkText) {
    const std::string_view text = gbkText != nullptr ? std::string_view(gbkText) : "";
    m_strText.assign(text.substr(0, GbkWholeCharacterPrefix(text, maxTextBytes)));
}

BOOL CSkinnedDialog::Create(UINT templateId, CWnd* parent) {
    if (!CDialog::Create(templateId, parent)) {
        return FALSE;
    }
    m_bModal = false;
    return TRUE;
}

BOOL CSkinnedDialog::ShowModeless() {
    if (!Create(GetTemplateId(), nullptr)) {
        // Nobody else holds the object: the caller allocated it for this call and forgot it.
        delete this;
        return FALSE;
    }
    SetTimer(countdownTimerId, countdownPeriodMs);
    ShowWindow(SW_SHOW);
    RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    return TRUE;
}

void CSkinnedDialog::DestroyButtons() {
    // Moved out first: destroying a button may run code that looks at the list.
    std::vector<std::unique_ptr<CBitmapViewer>> buttons = std::move(m_buttons);
    m_buttons.clear();
    for (auto& button : buttons) {
        if (button->GetSafeHwnd() != 0) {
            button->DestroyWindow();
        }
    }
}

void CSkinnedDialog::CloseDialog() {
    m_nCounter = 0;
    if (GetSafeHwnd() == 0) {
        return;
    }
    KillTimer(countdownTimerId);
    DestroyButtons();
    if (m_bModal) {
        EndDialog(IDOK);
    } else {
        DestroyWindow(); // deletes this object
    }
}

void CSkinnedDialog::LoadSkinBitmaps() {
    auto& handles = SkinHandles();
    for (std::size_t i = 0; i < skinResources.size(); ++i) {
        if (handles[i] == nullptr) {
            handles[i] = LoadBitmap(nullptr, MAKEINTRESOURCE(skinResources[i]));
        }
    }
}

HBITMAP CSkinnedDialog::SkinBitmap(Skin which) {
    return SkinHandles()[static_cast<std::size_t>(which)];
}

void CSkinnedDialog::CreateDialogFont() {
    if (m_font.GetSafeHandle() == nullptr) {
        m_font.CreateFont(14, 7, 0, 0, 500, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          "宋体");
    }
}

void CSkinnedDialog::PlaceCentred(int width, int height) {
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height);
}

CBitmapViewer* CSkinnedDialog::AddCloseMark(int commandId) {
    CRect client;
    GetClientRect(&client);
    const int right = client.Width() - closeMarkRight;
    auto button = std::make_unique<CBitmapViewer>();
    if (!button->Create(
            this, CRect(right - closeMarkSize, closeMarkTop, right, closeMarkTop + closeMarkSize),
            1, WS_VISIBLE)) {
        return nullptr;
    }
    button->SetImageType(CBitmapViewer::BitmapHandles);
    button->AddFrameHandle(SkinBitmap(Skin::CloseNormal));
    button->AddFrameHandle(SkinBitmap(Skin::CloseHover));
    button->SetTooltipText("");
    button->SetTooltipRelay(true);
    button->SetCommandId(commandId);
    button->SetAnimated(false);
    button->SetEnabled(true);
    button->SetCaption("");
    return AddButton(std::move(button));
}

CBitmapViewer* CSkinnedDialog::AddButton(std::unique_ptr<CBitmapViewer> button) {
    if (!button) {
        return nullptr;
    }
    m_buttons.push_back(std::move(button));
    return m_buttons.back().get();
}

CBitmapViewer* CSkinnedDialog::AddTextButton(const CRect& rect, int commandId, LPCTSTR caption,
                                             LPCTSTR tooltip, std::optional<COLORREF> hoverColour) {
    auto button = std::make_unique<CBitmapViewer>();
    if (!button->Create(this, rect, 1, WS_VISIBLE)) {
        return nullptr;
    }
    button->SetImageType(CBitmapViewer::BitmapHandles);
    button->AddFrameHandle(SkinBitmap(Skin::ButtonNormal));
    button->AddFrameHandle(SkinBitmap(Skin::ButtonHover));
    button->SetTooltipText(tooltip);
    button->SetTooltipRelay(true);
    button->SetCommandId(commandId);
    button->SetAnimated(false);
    button->SetEnabled(true);
    button->SetCaption(caption);
    button->SetTextColor(captionColour);
    if (hoverColour) {
        button->SetHoverTextColor(*hoverColour);
    }
    return AddButton(std::move(button));
}

void CSkinnedDialog::PaintNinePatch(CDC* dc, HBITMAP frame, int width, int height) {
    if (dc == nullptr || frame == nullptr) {
        return;
    }
    BITMAP size{};
    CBitmap::FromHandle(frame)->GetBitmap(&size);
    CDC source;
    if (!source.CreateCompatibleDC(dc)) {
        return;
    }
    CBitmap* previous = source.SelectObject(CBitmap::FromHandle(frame));
    PaintCellRow(dc, &source, size.bmWidth, width, 0, 0);
    // A client area less than two cells high has no middle row; top and bottom rows overlap.
    for (int y = cellSize; static_cast<double>(y) < (height - cellSize) + 0.1; y += cellSize) {
        PaintCellRow(dc, &source, size.bmWidth, width, y, cellSize);
    }
    PaintCellRow(dc, &source, size.bmWidth, width, height - cellSize, size.bmHeight - cellSize);
    source.SelectObject(previous);
}

void CSkinnedDialog::PaintSkinFrame(CDC* dc) {
    LoadSkinBitmaps();
    HBITMAP frame = SkinBitmap(Skin::Frame);
    if (frame == nullptr) {
        return; // the dialog works on without its skin
    }
    CRect client;
    GetClientRect(&client);
    PaintNinePatch(dc, frame, client.Width(), client.Height());
    CFont* previous = dc->SelectObject(&m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(titleColour);
    dc->TextOut(titleAt.x, titleAt.y, m_strTitle.c_str(), static_cast<int>(m_strTitle.size()));
    if (previous != nullptr) {
        dc->SelectObject(previous);
    }
}

bool CSkinnedDialog::OnButtonCommand(WPARAM) {
    return false;
}

void CSkinnedDialog::StartDrag() {
    GetCursorPos(&m_dragFrom);
    m_bDragging = true;
}

void CSkinnedDialog::EndDrag() {
    m_bDragging = false;
    if (GetCapture() == this) {
        ReleaseCapture();
    }
}

void CSkinnedDialog::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    if (GetDlgItem(labelId) != nullptr) {
        DDX_Control(pDX, labelId, m_label);
    }
    if (GetDlgItem(secondLabelId) != nullptr) {
        DDX_Control(pDX, secondLabelId, m_secondLabel);
    }
}

HBRUSH CSkinnedDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(m_labelColour);
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CSkinnedDialog::OnEraseBkgnd(CDC* pDC) {
    if (pDC == nullptr) {
        return TRUE;
    }
    CRect client;
    GetClientRect(&client);
    // Composed off screen and copied in one step, so the skin never shows half drawn.
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(pDC) ||
        !picture.CreateCompatibleBitmap(pDC, client.Width(), client.Height())) {
        return TRUE;
    }
    CBitmap* previous = memory.SelectObject(&picture);
    PaintSkinFrame(&memory);
    pDC->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(previous);
    return TRUE;
}

void CSkinnedDialog::OnPaint() {
    CPaintDC dc(this); // the background is the whole picture
}

void CSkinnedDialog::OnLButtonDown(UINT flags, CPoint) {
    if (OnButtonCommand(flags)) {
        return; // the dialog may be gone
    }
    StartDrag();
}

void CSkinnedDialog::OnLButtonUp(UINT, CPoint) {
    EndDrag();
}

void CSkinnedDialog::OnMouseMove(UINT flags, CPoint point) {
    if (!m_bDragging) {
        CDialog::OnMouseMove(flags, point);
        return;
    }
    CRect placed;
    GetWindowRect(&placed);
    SetCapture();
    POINT cursor{};
    GetCursorPos(&cursor);
    SetWindowPos(nullptr, placed.left + cursor.x - m_dragFrom.x,
                 placed.top + cursor.y - m_dragFrom.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    m_dragFrom = cursor;
}

void CSkinnedDialog::OnTimer(UINT_PTR id) {
    const int seconds = CountdownSeconds();
    if (id != countdownTimerId || seconds <= 0) {
        CDialog::OnTimer(id);
        return;
    }
    ++m_nCounter;
    const int remaining = seconds - m_nCounter;
    if (remaining <= 0) {
        OnCountdownEnd();
        CloseDialog();
        return;
    }
    const std::string shown = "[" + std::to_string(remaining) + "]" + m_strText;
    SetDlgItemText(labelId, shown.c_str());
    if (CWnd* label = GetDlgItem(labelId)) {
        // The digits change under a transparent label: the skin behind it is painted again.
        CRect area;
        label->GetWindowRect(&area);
        ScreenToClient(&area);
        InvalidateRect(&area, TRUE);
    }
}

void CSkinnedDialog::OnNcDestroy() {
    // Every child window is gone by now; the button objects go with them, whichever way the
    // dialog's window was destroyed.
    m_buttons.clear();
    CDialog::OnNcDestroy();
}

void CSkinnedDialog::PostNcDestroy() {
    if (!m_bModal && !m_bDestructing) {
        delete this;
    }
}
