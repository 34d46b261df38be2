/*
 * A child window that shows one avatar as a picture or a Flash movie above a bar of five buttons.
 * CreateShow and UpdateShow both end in ChooseShow, which picks the movie, the image or the
 * default avatar. OnSize lays out the button rectangles that painting, hovering and clicking
 * share, and m_ptLast carries the previous mouse position from one move to the next. SetBig
 * switches between the two rectangles stored by SetRects.
 */
#include "social/AvactBoard.h"

#include "app/BaseTool.h"
#include "app/BitmapDrawing.h"
#include "app/SkinManager.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/Directory.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/ShellExecute.h"
#include "platform/ui/WindowClass.h"

#include <string>

namespace {

// A show is a file: a folder of that name does not count.
bool IsShowFile(const std::string& path) {
    const DWORD attributes = GetFileAttributes(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

CAvactBoard::CAvactBoard(CAvactManager* manager, const AvatarShowEntry& entry)
    : m_pManager(manager), m_entry(entry) {
    WNDCLASS existing;
    // The window class is shared by all boards, so only the first one registers it.
    if (GetClassInfo(nullptr, ClassName, &existing)) {
        return;
    }
    WNDCLASS windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = ::DefWindowProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // A system colour used as a class brush is given as its index plus one, since a plain 0 would
    // mean no brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ClassName;
    if (!AfxRegisterClass(&windowClass)) {
        AfxThrowResourceException();
    }
}

CAvactBoard::~CAvactBoard() {
    // Destroyed here while the members used by the handlers still exist; by the time the base
    // destructor runs they are gone.
    if (GetSafeHwnd() != 0) {
        DestroyWindow();
    }
}

BOOL CAvactBoard::CreateShow(CWnd* parent, UINT id) {
    // The skin supplies the image paths and the bar height, and OnSize and OnPaint use its
    // measures, so it is loaded before the window exists.
    m_skin.Load();
    m_imgButtons.LoadFromFile(m_skin.m_strButtons.c_str());
    m_imgButtonsOver.LoadFromFile(m_skin.m_strButtonsOver.c_str());
    m_nBarHeight = m_skin.m_nButtonHeight;
    if (!Create(ClassName, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                CRect(0, 0, 0, 0), parent, id)) {
        return FALSE;
    }
    // Needs the window, as the timer and the Flash control are attached to it. The window starts
    // empty and gets its size from SetBig.
    ChooseShow(ShowCall::Create);
    return TRUE;
}

void CAvactBoard::UpdateShow(const AvatarShowEntry& entry) {
    m_entry = entry;
    ChooseShow(ShowCall::Update);
}

void CAvactBoard::ChooseShow(ShowCall call) {
    // An empty path, one under three bytes or one that is no file falls through to the default
    // avatar.
    if (m_entry.showFile.size() >= 3 && IsShowFile(m_entry.showFile)) {
        if (m_entry.showType == 1) {
            // A failing component call throws; whether the window was just made or is being
            // updated, it then goes on without Flash.
            try {
                SetUpFlash();
            } catch (const _com_error& error) {
                DebugTrace("avatar %u: no movie, %s\n", m_entry.personId,
                           error.ErrorMessage().c_str());
                ReleaseFlash();
            }
            // The control is created with no size. On an update the window may already have its
            // final size and no OnSize would follow, so the movie is fitted here.
            if (call == ShowCall::Update && m_Flash.GetSafeHwnd() != 0) {
                const CRect area = PictureArea();
                m_Flash.MoveWindow(0, 0, area.Width(), area.Height());
            }
        } else {
            ReleaseFlash();
            LoadImage(m_entry.showFile.c_str());
        }
    } else {
        // A movie left over from an earlier show would cover the default avatar.
        ReleaseFlash();
        m_entry.showType = 0;
        LoadDefaultAvatar();
    }
    if (call == ShowCall::Update) {
        Invalidate();
    }
}

// An existing control is kept and only given the new movie. When Flash is not registered, the
// entry becomes a picture and shows the default avatar.
void CAvactBoard::SetUpFlash() {
    if (m_Flash.GetSafeHwnd() == 0) {
        CLSID clsid;
        if (CLSIDFromProgID("ShockwaveFlash.ShockwaveFlash", &clsid) != S_OK) {
            m_entry.showType = 0;
            LoadDefaultAvatar();
            return;
        }
        if (!m_Flash.CreateControl(clsid, nullptr, WS_VISIBLE | WS_CHILD, CRect(0, 0, 0, 0), this,
                                   flashControlId)) {
            return;
        }
        m_pFlash = static_cast<IShockwaveFlash*>(
            m_Flash.GetControlUnknown()->QueryInterface(IShockwaveFlash::Name));
    }
    if (m_pFlash != nullptr) {
        m_pFlash->put_Movie(m_entry.showFile.c_str());
    }
}

void CAvactBoard::ReleaseFlash() {
    // Cleared before the control it came from is destroyed, so it never points at a dead object.
    // The control can exist without a window, hence the two tests below.
    m_pFlash = nullptr;
    if (m_Flash.GetSafeHwnd() != 0 || m_Flash.GetControlUnknown() != nullptr) {
        m_Flash.DestroyControl();
    }
}

void CAvactBoard::LoadImage(const char* path) {
    if (!m_pImage) {
        m_pImage = std::make_unique<CAnimationImage>();
    }
    m_pImage->Load(path);
    // Setting a timer with the same id restarts it, so repeated loads do not pile up timers.
    SetTimer(animationTimerId, animationPeriodMs);
}

void CAvactBoard::LoadDefaultAvatar() {
    const PlayerRecord* person = m_pManager->Directory()->FindPerson(m_entry.personId);
    LoadImage(m_pManager->GetDefaultAvatar(person).c_str());
}

void CAvactBoard::SetBig(BOOL big) {
    m_bBig = big;
    const CRect rect = GetCurrentRect();
    // A change of size brings OnSize, which places the buttons and the movie anew.
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
}

// Only stores the rectangles; the window stays where it is until the next SetBig.
void CAvactBoard::SetRects(const CRect& big, const CRect& small) {
    m_rcBig = big;
    m_rcSmall = small;
}

CRect CAvactBoard::PictureArea() const {
    CRect client;
    GetClientRect(&client);
    client.bottom -= m_nBarHeight;
    return client;
}

BOOL CAvactBoard::OnEraseBkgnd(CDC*) {
    // Nothing is erased because OnPaint copies a finished picture over the whole client area;
    // erasing first would flicker.
    return FALSE;
}

void CAvactBoard::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    const int height = client.Height();
    // An empty window has nothing to draw, and no bitmap of that size could be made.
    if (width <= 0 || height <= 0) {
        return;
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, width, height);
    CBitmap* previous = memory.SelectObject(&bitmap);

    if (m_bBig) {
        memory.FillSolidRect(&client, bigBackground);
    } else if (HBITMAP back = GetSkin()->m_hFrameBack) {
        // The small window stands in the seat's block: it shows the window background under it.
        const RECT source{m_rcSmall.left, m_rcSmall.top, m_rcSmall.left + width,
                          m_rcSmall.top + height};
        DrawBitmapInRect(&memory, client, back, source, nullptr);
    }
    if (m_pImage && m_pImage->IsLoaded()) {
        const CRect area = PictureArea();
        // The big window draws the picture from its top left corner, the small one a cut-out that
        // starts at a computed source point.
        if (m_bBig) {
            m_pImage->DrawPart(&memory, area, 0, 0);
        } else {
            const POINT source = SmallAvatarSourcePoint(width, height, m_szPicture.cx, m_rcCore);
            m_pImage->DrawPart(&memory, area, source.x, source.y);
        }
    }
    // Painted in the normal state only; the hover face is drawn straight onto the window by
    // OnMouseMove.
    for (int button = 0; button < 5; ++button) {
        DrawButton(&memory, button, false);
    }
    dc.BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // The bitmap has to leave the device context before it is destroyed, since GDI does not delete
    // a selected one.
    memory.SelectObject(previous);
}

void CAvactBoard::DrawButton(CDC* dc, int button, bool hover) {
    CImageHolder& strip = hover ? m_imgButtonsOver : m_imgButtons;
    if (!strip.IsLoaded()) {
        return;
    }
    const int width = m_skin.m_nButtonWidth;
    // The faces lie side by side in the strip: with a width of 30, button 2 is cut from 60 to 90.
    const RECT face{button * width, 0, (button + 1) * width, m_nBarHeight};
    strip.Draw(dc, m_rcButtons[static_cast<std::size_t>(button)], face);
}

void CAvactBoard::OnTimer(UINT_PTR id) {
    if (id != animationTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    if (!m_pImage) {
        return;
    }
    const int frame = m_pImage->GetCurrentFrame();
    m_pImage->NextFrame();
    // The timer ticks for still pictures too, so only a changed frame causes a repaint, and then
    // of the picture without the bar.
    if (m_pImage->GetCurrentFrame() != frame) {
        const CRect area = PictureArea();
        InvalidateRect(&area, FALSE);
    }
}

void CAvactBoard::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    m_rcButtons = AvatarButtonRects(cx, cy, m_skin.m_nButtonWidth, m_nBarHeight);
    if (m_Flash.GetSafeHwnd() != 0) {
        // The movie ends above the bar, otherwise its window would cover the buttons.
        m_Flash.MoveWindow(0, 0, cx, cy - m_nBarHeight);
    }
}

void CAvactBoard::OnMouseMove(UINT, CPoint point) {
    const CRect area = PictureArea();
    // A move within the picture cannot change a button. m_ptLast may stay as it is, since any
    // point of the picture serves the comparison equally well.
    if (area.PtInRect(point) && area.PtInRect(m_ptLast)) {
        return;
    }
    {
        CClientDC dc(this);
        for (int button = 0; button < 5; ++button) {
            const CRect& rect = m_rcButtons[static_cast<std::size_t>(button)];
            const bool on = rect.PtInRect(point);
            const bool was = rect.PtInRect(m_ptLast);
            // Drawn whether hovered or not, which also gives a button the mouse has left its
            // normal face back.
            DrawButton(&dc, button, on);
            if (on && !was) {
                const char* caption = AvatarButtonCaption(button, m_bBig != FALSE);
                if (m_tip.GetSafeHwnd() == 0) {
                    m_tip.Create(this);
                    m_tip.AddTool(this, caption);
                } else {
                    // The whole window is one tool of the tip, so its text is exchanged when the
                    // mouse enters another button.
                    m_tip.UpdateTipText(caption, this);
                }
                m_tip.Popup();
            } else if (!on && was && m_tip.GetSafeHwnd() != 0) {
                m_tip.Pop();
            }
        }
    }
    if (m_tip.GetSafeHwnd() != 0) {
        if (const MSG* current = GetCurrentMessage()) {
            MSG relayed = *current;
            m_tip.RelayEvent(&relayed);
        }
    }
    // A leave request is used up once WM_MOUSELEAVE arrives; OnMouseLeave clears the flag so that
    // the next move asks again.
    if (!m_bTracking) {
        TRACKMOUSEEVENT request;
        request.dwFlags = TME_LEAVE;
        request.hwndTrack = GetSafeHwnd();
        TrackMouseEvent(&request);
        m_bTracking = true;
    }
    // Stored last, because the loop above needs the former position.
    m_ptLast = point;
}

void CAvactBoard::OnMouseLeave() {
    // The corner lies in the picture, not on a button, so coming back onto the same button counts
    // as entering it and shows the tip again.
    m_ptLast = CPoint(0, 0);
    m_bTracking = false;
    if (m_tip.GetSafeHwnd() != 0) {
        m_tip.Pop();
    }
    Invalidate();
}

void CAvactBoard::OnLButtonDown(UINT, CPoint point) {
    switch (AvatarClickAt(m_rcButtons, point)) {
    case AvatarClick::TopUp:
        OpenPage(kAvatarTopUpPath);
        break;
    case AvatarClick::Magic:
        if (CGameActionListion* listener = m_pManager->Listener()) {
            // The mouse position is relative to this window, while the picker is placed in screen
            // coordinates.
            CPoint screen = point;
            ClientToScreen(&screen);
            listener->ShowActionBoard(screen.x, screen.y, m_entry.personId);
        }
        break;
    case AvatarClick::Resize:
        SetBig(!m_bBig);
        break;
    case AvatarClick::Shop:
        OpenPage(kAvatarShopPath);
        break;
    case AvatarClick::Refresh:
        break;
    }
}

void CAvactBoard::OpenPage(const char* path) {
    const std::string address = std::string(kAvatarShopHost) + path;
    ShellExecute(0, "open", "IExplore.exe", address.c_str(), nullptr, SW_SHOWNORMAL);
}

LRESULT CAvactBoard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_COPYDATA is sent, not posted, so the sender waits until the board has shrunk. A board
    // that is already small keeps its size.
    if (message == WM_COPYDATA) {
        // The show program reports the end of an action; what it sends is not read.
        SetBig(FALSE);
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
