/*
 * Runs one modal exchange about a magic action: the fields are filled from the item, the directory
 * and the action skin, mouse input and menu commands then change them, and preview or send turns
 * them into an ActionRequest for the manager. Both of these go through MakeRequest, which gets the
 * text from TakeMessage. The receiver's id and shown name change together. Painting and
 * hit-testing share the rectangles that OnInitDialog copies from the skin, so it must run first.
 * The edit and the labels are transparent, so the background under them has to be redrawn when
 * their text changes.
 */
#include "social/DialogActionWord.h"

#include "app/ActionSkin.h"
#include "app/BaseTool.h"
#include "app/WidePath.h"
#include "model/PlayerRecord.h"
#include "platform/base/Gbk.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiplusGraphics.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "social/ActionManager.h"
#include "social/ActionWordText.h"

#include <cstdio>

namespace {

const char kEveryone[] = "大家";
const char kNoBar[] = "注意：输入的内容不能有字符“|”，请用其他字符代替！";
constexpr COLORREF kTextColour = RGB(10, 10, 120);

// COLORREF and GDI+ colours order their channels differently, so the three are taken apart and
// passed singly; alpha 255 makes the text fully opaque.
Gdiplus::Color Opaque(COLORREF colour) {
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The box of a skin rectangle whose four numbers are x, y, width and height.
Gdiplus::RectF BoxOf(const RECT& numbers) {
    // The right and bottom fields are passed on as a size, not as edges: {10, 20, 100, 16} gives a
    // box at (10, 20), 100 wide and 16 high. PlaceControl reads its rectangles the ordinary way,
    // so the two kinds must not be mixed.
    return Gdiplus::RectF(
        static_cast<Gdiplus::REAL>(numbers.left), static_cast<Gdiplus::REAL>(numbers.top),
        static_cast<Gdiplus::REAL>(numbers.right), static_cast<Gdiplus::REAL>(numbers.bottom));
}

// Copies the bitmap's part at (sourceX, 0) with the rectangle's size to the rectangle.
void CopyFrame(CDC& dc, HBITMAP bitmap, const CRect& rect, int sourceX) {
    if (bitmap == nullptr)
        return;
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* previous = source.SelectObject(CBitmap::FromHandle(bitmap));
    dc.BitBlt(rect.left, rect.top, rect.Width(), rect.Height(), &source, sourceX, 0, SRCCOPY);
    // The skin's bitmap leaves the memory DC before that DC goes, since a bitmap can be selected
    // into only one DC at a time and the next paint needs it again.
    source.SelectObject(previous);
}

std::string Nickname(const PlayerRecord& record) {
    return std::string(record.nickname, BoundedLength(record.nickname));
}

void PlaceControl(CWnd* control, const RECT& rect) {
    if (control != nullptr)
        control->SetWindowPos(nullptr, rect.left, rect.top, rect.right - rect.left,
                              rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace

// ---- the edit

LRESULT CSolidBkEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        const HBITMAP background = GetActionSkin().m_hWordDialog;
        if (dc == nullptr || background == nullptr)
            return CEdit::DefWindowProc(message, wParam, lParam);
        CRect client;
        GetClientRect(&client);
        // The part of the dialog's background that lies under the edit's client area, so the
        // text stands on the very pixels around it wherever the skin places the edit.
        CPoint origin(0, 0);
        // With the client corner at (30, 80) in the dialog, the copy starts at (30, 80) in the
        // bitmap.
        ClientToScreen(&origin);
        if (CWnd* dialog = GetParent())
            dialog->ScreenToClient(&origin);
        CDC source;
        source.CreateCompatibleDC(dc);
        CBitmap* previous = source.SelectObject(CBitmap::FromHandle(background));
        dc->BitBlt(0, 0, client.Width(), client.Height(), &source, origin.x, origin.y, SRCCOPY);
        source.SelectObject(previous);
        // TRUE tells Windows that the background is done, so the default erase does not paint over
        // the copied pixels.
        return TRUE;
    }
    return CEdit::DefWindowProc(message, wParam, lParam);
}

BOOL CSolidBkEdit::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        const WORD code = HIWORD(wParam);
        // The text lies on a transparent field: without a fresh background the old characters
        // would stay under the new ones.
        if (code == EN_CHANGE || code == EN_VSCROLL)
            Invalidate(TRUE);
    }
    return CEdit::OnChildNotify(message, wParam, lParam, result);
}

// ---- the dialog

CDialogActionWord::CDialogActionWord(const ActionItem* item, CActionManager* manager,
                                     std::uint32_t receiverId, CWnd* parent)
    : CDialog(IDD, parent), m_pItem(item), m_pManager(manager) {
    CBaseTool* directory = manager != nullptr ? manager->Directory() : nullptr;
    // Id 0 stands for everyone and is not looked up. The name is copied out of the record, so no
    // pointer into the directory is kept while the dialog is open.
    const PlayerRecord* receiver =
        receiverId != 0 && directory != nullptr ? directory->FindPerson(receiverId) : nullptr;
    if (receiver != nullptr) {
        m_nReceiverId = receiverId;
        m_strReceiverName = Nickname(*receiver);
    } else {
        m_nReceiverId = 0;
        m_strReceiverName = kEveryone;
    }
}

void CDialogActionWord::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, wordEditId, m_editWord);
}

BOOL CDialogActionWord::OnInitDialog() {
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    const CActionSkin& skin = GetActionSkin();
    m_hMask = skin.m_hWordDialogMask;
    m_hBackground = skin.m_hWordDialog;
    m_hPreviewButton = skin.m_hPreviewButton;
    m_hSendButton = skin.m_hSendButton;
    m_hCloseButton = skin.m_hCloseButton;
    m_hListButton = skin.m_hListButton;
    m_rcPreviewButton = skin.m_rcPreviewButton;
    m_rcSendButton = skin.m_rcSendButton;
    m_rcCloseButton = skin.m_rcCloseButton;
    m_rcPreview = skin.m_rcPreview;
    m_rcReceiverList = skin.m_rcReceiverList;

    if (m_pItem != nullptr) {
        // An item without a preview of its own shows the skin's default picture; with an empty
        // path nothing is loaded and OnPaint leaves the picture out.
        const std::string& path =
            m_pItem->hasPreview ? m_pItem->previewPath : skin.m_strDefaultPreview;
        if (!path.empty())
            m_preview.Load(path.c_str());
    }
    SetMaskRegion();

    ShowReceiver();
    PlaceControl(GetDlgItem(receiverLabelId), skin.m_rcReceiver);
    PlaceControl(&m_editWord, skin.m_rcWord);
    char limit[16];
    // The limit is kept in bytes but shown in double-byte characters: a tipMaxLen of 40 appears as
    // 20. TakeMessage cuts by the byte value.
    std::snprintf(limit, sizeof limit, "%d", m_pItem != nullptr ? m_pItem->tipMaxLen / 2 : 0);
    SetDlgItemText(limitLabelId, limit);
    PlaceControl(GetDlgItem(limitLabelId), skin.m_rcWordLength);

    std::string nickname;
    if (CBaseTool* directory = m_pManager != nullptr ? m_pManager->Directory() : nullptr)
        if (const PlayerRecord* myself = directory->GetMySelf())
            nickname = Nickname(*myself);
    // The nickname stays empty when the directory or the user's own record is missing; the tip is
    // expanded all the same.
    const std::string tip =
        m_pItem != nullptr ? ExpandDefaultTip(m_pItem->defaultTip, nickname) : std::string();
    m_editWord.SetWindowText(tip.c_str());
    m_editWord.SetFocus();
    // FALSE keeps the focus just given to the edit; TRUE would let the dialog manager move it to
    // the first control.
    return FALSE;
}

void CDialogActionWord::SetMaskRegion() {
    if (m_hMask == nullptr)
        return;
    BITMAP description{};
    if (GetObject(m_hMask, sizeof description, &description) == 0)
        return;
    CDC mask;
    mask.CreateCompatibleDC(nullptr);
    CBitmap* previous = mask.SelectObject(CBitmap::FromHandle(m_hMask));
    CRgn shape;
    shape.CreateRectRgn(0, 0, 0, 0);
    const int width = description.bmWidth;
    const int height = description.bmHeight;
    // Each row is split into runs of non-black pixels, and each run joins the shape as a rectangle
    // one pixel high. A row of black, black, white, white, black gives start 2 and x 4, so the run
    // covers columns 2 and 3, the right edge being exclusive.
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && mask.GetPixel(x, y) == RGB(0, 0, 0))
                ++x;
            const int start = x;
            while (x < width && mask.GetPixel(x, y) != RGB(0, 0, 0))
                ++x;
            if (x > start) {
                CRgn run;
                run.CreateRectRgn(start, y, x, y + 1);
                shape.CombineRgn(&shape, &run, RGN_OR);
            }
        }
    }
    mask.SelectObject(previous);
    // After SetWindowRgn succeeds the system owns the region, so Detach takes the handle from the
    // CRgn, whose destructor would otherwise delete it.
    SetWindowRgn(static_cast<HRGN>(shape.Detach()), TRUE);
}

void CDialogActionWord::ShowReceiver() {
    SetDlgItemText(receiverLabelId, m_strReceiverName.c_str());
}

HBRUSH CDialogActionWord::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC || nCtlColor == CTLCOLOR_EDIT) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(0, 0, 0));
        // The hollow brush leaves the pixels under the control untouched, so the bitmap shows
        // through. It is a stock object and needs no deleting.
        return static_cast<HBRUSH>(GetStockObject(HOLLOW_BRUSH));
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDialogActionWord::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // The background comes first because it covers the whole client area; texts, preview and
    // buttons are laid over it.
    CopyFrame(dc, m_hBackground, client, 0);
    if (m_pItem != nullptr) {
        const CActionSkin& skin = GetActionSkin();
        // The Graphics object lives only in this block, so GDI+ is finished with the DC before the
        // plain GDI copies below use it again.
        Gdiplus::Graphics graphics(dc.GetSafeHdc());
        const Gdiplus::Font font(L"宋体", 10);
        const Gdiplus::SolidBrush brush(Opaque(kTextColour));
        Gdiplus::StringFormat centred;
        centred.SetAlignment(Gdiplus::StringAlignmentCenter);
        const std::wstring price = WidePathFromAnsi(m_pItem->priceTip.c_str());
        graphics.DrawString(price.c_str(), -1, &font, BoxOf(skin.m_rcPriceTip), &centred, &brush);
        const Gdiplus::StringFormat vertical(Gdiplus::StringFormatFlagsDirectionVertical);
        const std::wstring name = WidePathFromAnsi(m_pItem->name.c_str());
        graphics.DrawString(name.c_str(), -1, &font, BoxOf(skin.m_rcActionName), &vertical, &brush);
    }
    if (m_preview.IsLoaded())
        m_preview.Draw(&dc, m_rcPreview.left, m_rcPreview.top);
    CopyFrame(dc, m_hPreviewButton, m_rcPreviewButton, 0);
    CopyFrame(dc, m_hSendButton, m_rcSendButton, 0);
    CopyFrame(dc, m_hCloseButton, m_rcCloseButton, 0);
    CopyFrame(dc, m_hListButton, m_rcReceiverList, 0);
}

void CDialogActionWord::DrawButtons(CDC& dc, CPoint pointer) {
    const struct {
        HBITMAP bitmap;
        const CRect& rect;
    } buttons[] = {{m_hPreviewButton, m_rcPreviewButton},
                   {m_hSendButton, m_rcSendButton},
                   {m_hCloseButton, m_rcCloseButton},
                   {m_hListButton, m_rcReceiverList}};
    // Each button bitmap holds two frames side by side. For a button 60 wide the copy starts at 0
    // normally and at 60 under the pointer. All four are redrawn, so the button just left returns
    // to its first frame.
    for (const auto& button : buttons)
        CopyFrame(dc, button.bitmap, button.rect,
                  button.rect.PtInRect(pointer) ? button.rect.Width() : 0);
}

void CDialogActionWord::OnMouseMove(UINT flags, CPoint point) {
    const CRect* rects[] = {&m_rcPreviewButton, &m_rcSendButton, &m_rcCloseButton,
                            &m_rcReceiverList};
    bool changed = false;
    // Only crossing a button's edge counts as a change. m_ptLast may therefore lag behind the
    // pointer, but it stays inside or outside the same rectangles, so the comparison still holds
    // and moves within one button cause no drawing.
    for (const CRect* rect : rects)
        changed = changed || rect->PtInRect(point) != rect->PtInRect(m_ptLast);
    if (changed) {
        CClientDC dc(this);
        DrawButtons(dc, point);
        m_ptLast = point;
    }
    CDialog::OnMouseMove(flags, point);
}

void CDialogActionWord::OnLButtonDown(UINT flags, CPoint point) {
    if (m_rcReceiverList.PtInRect(point)) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, everyoneCommand, kEveryone);
        menu.AppendMenu(MF_SEPARATOR);
        m_mapReceivers.clear();
        // Persons take the commands 1001 to 1300, so at most 300 are listed and the rest are left
        // out. The map is rebuilt for each menu, as the same number may mean someone else next
        // time.
        UINT command = everyoneCommand + 1;
        if (CBaseTool* directory = m_pManager != nullptr ? m_pManager->Directory() : nullptr) {
            for (const PlayerRecord* person : directory->Persons()) {
                if (command > lastReceiverCommand)
                    break;
                menu.AppendMenu(MF_STRING, command, Nickname(*person).c_str());
                m_mapReceivers[command] = person->id;
                ++command;
            }
        }
        CPoint corner(m_rcReceiverList.left, m_rcReceiverList.bottom);
        ClientToScreen(&corner);
        // The choice is not returned here: it arrives as WM_COMMAND in OnCommand, which is why the
        // map is a member and outlives this call.
        menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, corner.x, corner.y, this);
        return;
    }
    // A press on a button only stops here, so that it does not start a drag; the button acts on
    // release, in OnLButtonUp.
    if (m_rcPreviewButton.PtInRect(point) || m_rcSendButton.PtInRect(point) ||
        m_rcCloseButton.PtInRect(point)) {
        return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    // Pretending that the press hit a caption makes Windows run its own move loop, though the
    // dialog's bitmap has no real title bar. That message takes screen coordinates.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    CDialog::OnLButtonDown(flags, point);
}

void CDialogActionWord::OnLButtonUp(UINT flags, CPoint point) {
    if (m_rcPreviewButton.PtInRect(point)) {
        OnPreview();
    } else if (m_rcSendButton.PtInRect(point)) {
        OnSend();
    } else if (m_rcCloseButton.PtInRect(point)) {
        OnCancel();
    } else {
        CDialog::OnLButtonUp(flags, point);
    }
}

BOOL CDialogActionWord::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT command = LOWORD(wParam);
    // A menu command has a zero lParam, while a control's notification carries its window handle,
    // so a control with an id in this range is not taken for a receiver.
    if (lParam == 0 && command >= everyoneCommand && command <= lastReceiverCommand) {
        OnReceiverChosen(command);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDialogActionWord::OnReceiverChosen(UINT commandId) {
    if (commandId == everyoneCommand) {
        m_nReceiverId = 0;
        m_strReceiverName = kEveryone;
    } else {
        const auto found = m_mapReceivers.find(commandId);
        if (found == m_mapReceivers.end())
            return;
        CBaseTool* directory = m_pManager != nullptr ? m_pManager->Directory() : nullptr;
        // The person may have left the directory while the menu was open; then the earlier
        // receiver stays, both id and name.
        const PlayerRecord* person =
            directory != nullptr ? directory->FindPerson(found->second) : nullptr;
        if (person == nullptr)
            return;
        m_nReceiverId = found->second;
        m_strReceiverName = Nickname(*person);
    }
    ShowReceiver();
    if (CWnd* label = GetDlgItem(receiverLabelId)) {
        CRect rect;
        label->GetWindowRect(&rect);
        ScreenToClient(&rect);
        // The label paints no background of its own, so the dialog must redraw the bitmap there or
        // the old name would remain under the new one.
        InvalidateRect(&rect, TRUE);
    }
}

bool CDialogActionWord::TakeMessage(std::string& message) {
    // Cutting comes before the check, so a bar beyond the byte limit is dropped with the rest and
    // does not cause a refusal.
    message = CutGbkText(m_editWord.GetWindowTextString(), m_pItem->tipMaxLen);
    if (HasBarCharacter(message)) {
        AfxMessageBox(kNoBar);
        return false;
    }
    return true;
}

bool CDialogActionWord::MakeRequest(ActionRequest& request) {
    std::string message;
    // The order matters: TakeMessage reads m_pItem without testing it, so both pointers are
    // checked first.
    if (m_pItem == nullptr || m_pManager == nullptr || !TakeMessage(message))
        return false;
    const std::uint32_t myself =
        m_pManager->Directory() != nullptr ? m_pManager->Directory()->GetMySelfId() : 0;
    request = WordRequest(*m_pItem, myself, m_nReceiverId, message);
    return true;
}

void CDialogActionWord::OnPreview() {
    ActionRequest request;
    if (MakeRequest(request))
        m_pManager->OnActionRequest(&request);
}

void CDialogActionWord::OnSend() {
    ActionRequest request;
    // A refused message leaves the dialog open with its text, ready to be corrected.
    if (!MakeRequest(request))
        return;
    // The manager is taken before the dialog ends: nothing of the dialog is read afterwards.
    CActionManager* manager = m_pManager;
    EndDialog(IDOK);
    manager->SendAction(&request);
}
