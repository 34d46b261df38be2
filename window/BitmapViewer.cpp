/*
 * Runs an image button: it loads its frames, paints one of them with an optional caption, and
 * reports presses to the parent window. Frames are numbered from 0 in the order they are added;
 * the mouse handlers use 0 at rest, 1 under the pointer and 2 while pressed, and the timer cycles
 * through them when the button is animated. Handlers don't draw: they pick a frame through
 * ShowFrame, which invalidates the window, and OnPaint does the rest. The image type must be set
 * before resources are added, since it selects both the loader and the drawing branch.
 */
#include "window/BitmapViewer.h"

#include "app/BitmapDrawing.h"
#include "app/GameOptions.h"
#include "app/WaveResource.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"

#include <string_view>

namespace {
constexpr int iconSize = 32;
constexpr int iconTop = 2;
constexpr int captionGap = 4;

// Ticks of the frame timer, shared by every button: a frame advances on every third.
int sharedFrameTick = 0;

// Null gives an empty string, as does text made only of blanks. For " OK \r\n" first is 1 and last
// is 2, so two characters are kept. Searching byte by byte can't split a GBK character, whose
// second byte is never one of these blanks.
std::string Trimmed(LPCTSTR text) {
    std::string_view view = text ? text : "";
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = view.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = view.find_last_not_of(blanks);
    return std::string(view.substr(first, last - first + 1));
}

bool IsBitmapType(std::int16_t type) {
    return type == CBitmapViewer::BitmapResources || type == CBitmapViewer::BitmapHandles;
}

bool IsIconType(std::int16_t type) {
    return type == CBitmapViewer::IconResources || type == CBitmapViewer::IconHandles;
}
} // namespace

CBitmapViewer::CBitmapViewer() {
    m_font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

CBitmapViewer::~CBitmapViewer() {
    // The tooltip goes first: it is a top-level window that names this one as a tool.
    m_toolTip.reset();
    // The kind was recorded at loading, so the right destroy call is made even if m_imageType has
    // changed since.
    for (const LoadedImage& image : m_loadedImages) {
        if (image.bitmap) {
            ::DeleteObject(static_cast<HBITMAP>(image.handle));
        } else {
            ::DestroyIcon(static_cast<HICON>(image.handle));
        }
    }
}

// WS_CHILD is added whatever style the caller gives, because id is a child id and PostToParent
// needs a parent.
BOOL CBitmapViewer::Create(CWnd* parent, const RECT& rect, UINT id, DWORD style) {
    return CWnd::Create("MFCBitmapViewerCtrl", "", style | WS_CHILD, rect, parent, id);
}

CBitmapViewer::ImageHandle CBitmapViewer::LoadResourceImage(UINT resourceId) {
    ImageHandle image = nullptr;
    if (m_imageType == BitmapResources) {
        image = ::LoadBitmap(nullptr, MAKEINTRESOURCE(resourceId));
    } else {
        image = ::LoadIcon(nullptr, MAKEINTRESOURCE(resourceId));
    }
    if (image != nullptr) {
        // Only images loaded here are owned and destroyed with the button; a handle given straight
        // to AddFrameHandle is not recorded.
        m_loadedImages.push_back({image, m_imageType == BitmapResources});
    }
    return image;
}

void CBitmapViewer::AddFrame(UINT resourceId) {
    if (m_imageType != BitmapResources && m_imageType != IconResources) {
        return;
    }
    // A failed load is stored as a null frame and still takes its number, so later frames keep
    // their positions.
    AddFrameHandle(LoadResourceImage(resourceId));
}

void CBitmapViewer::AddFrameHandle(ImageHandle image) {
    m_frames[static_cast<std::int16_t>(m_frameCount)] = image;
    ++m_frameCount;
}

void CBitmapViewer::SetDisabledImage(UINT resourceId) {
    if (m_imageType != BitmapResources && m_imageType != IconResources) {
        return;
    }
    // A replaced image stays in m_loadedImages and is released by the destructor.
    m_disabledImage = LoadResourceImage(resourceId);
}

void CBitmapViewer::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // The state may be set before the window exists; the first paint then picks it up.
    if (GetSafeHwnd() != 0) {
        Invalidate(FALSE);
    }
}

void CBitmapViewer::SetTooltipText(LPCTSTR gbkText) {
    m_tooltipText = gbkText ? gbkText : "";
    // The tooltip window is made on the first call, or again if it has gone, reusing the object.
    // When creation fails the text is kept but no tool is added.
    if (!m_toolTip || m_toolTip->GetSafeHwnd() == 0) {
        if (!m_toolTip) {
            m_toolTip = std::make_unique<CToolTipCtrl>();
        }
        if (!m_toolTip->Create(nullptr, TTS_ALWAYSTIP)) {
            return;
        }
        m_toolTip->SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    m_toolTip->AddTool(this, m_tooltipText.c_str());
}

void CBitmapViewer::SetCaption(LPCTSTR gbkText) {
    m_caption = Trimmed(gbkText);
}

void CBitmapViewer::EnableAnimation(bool on) {
    if (on) {
        // Setting a timer id that is already running restarts that timer, so repeated calls don't
        // pile up timers.
        SetTimer(frameTimerId, static_cast<UINT>(m_framePeriodMs));
    } else {
        KillTimer(frameTimerId);
    }
}

void CBitmapViewer::ShowFrame(std::int16_t frame) {
    m_currentFrame = frame;
    Invalidate(FALSE);
}

void CBitmapViewer::PostToParent(UINT message) {
    // Posted: the parent may destroy this button while it handles the press.
    if (CWnd* parent = GetParent()) {
        ::PostMessage(parent->GetSafeHwnd(), message, static_cast<WPARAM>(m_commandId), 0);
    }
}

void CBitmapViewer::RelayToToolTip(UINT message, UINT flags, CPoint point) {
    if (m_tooltipRelay && m_toolTip && m_toolTip->GetSafeHwnd() != 0) {
        MSG relayed;
        relayed.hwnd = GetSafeHwnd();
        relayed.message = message;
        relayed.wParam = flags;
        relayed.lParam = MAKELPARAM(point.x, point.y);
        m_toolTip->RelayEvent(&relayed);
    }
}

void CBitmapViewer::OnMouseMove(UINT flags, CPoint point) {
    RelayToToolTip(WM_MOUSEMOVE, flags, point);
    if (!m_hovering) {
        if (!m_enabled) {
            // The frame is reset without a repaint, as a disabled button draws m_disabledImage
            // instead.
            m_currentFrame = 0;
        } else {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = GetSafeHwnd();
            m_hovering = TrackMouseEvent(&track) != FALSE;
            if (SoundOn) {
                PlayWaveResource(enterSound);
            }
            // A single image has no hover frame, so it stays on frame 0.
            ShowFrame(m_frameCount == 1 ? 0 : 1);
            if (m_animated) {
                EnableAnimation(true);
            }
        }
    }
    CWnd::OnMouseMove(flags, point);
}

void CBitmapViewer::OnMouseLeave() {
    m_hovering = false;
    ShowFrame(0);
}

void CBitmapViewer::OnLButtonDown(UINT flags, CPoint point) {
    // The tip sees the press too, so that a click takes it away, on a disabled button as well.
    RelayToToolTip(WM_LBUTTONDOWN, flags, point);
    if (!m_enabled) {
        return;
    }
    // An animated button leaves its frame to the timer and makes no press sound; the parent is
    // told either way.
    if (!m_animated) {
        if (SoundOn) {
            PlayWaveResource(pressSound);
        }
        if (m_frameCount > 2) {
            ShowFrame(2);
        }
    }
    PostToParent(WM_LBUTTONDOWN);
}

void CBitmapViewer::OnLButtonUp(UINT flags, CPoint point) {
    RelayToToolTip(WM_LBUTTONUP, flags, point);
    if (!m_enabled) {
        return;
    }
    if (!m_animated && m_frameCount > 1) {
        ShowFrame(1);
    }
    PostToParent(WM_LBUTTONUP);
}

void CBitmapViewer::OnTimer(UINT_PTR id) {
    if (id != frameTimerId) {
        CWnd::OnTimer(id);
        return;
    }
    sharedFrameTick = (sharedFrameTick + 1) % 3;
    // The count test also guards the remainder below against division by zero. With four frames, 3
    // is followed by 0.
    if (sharedFrameTick == 0 && m_animated && m_frameCount > 0) {
        // The new frame is shown at once rather than left for the next paint.
        ShowFrame(static_cast<std::int16_t>((m_currentFrame + 1) % m_frameCount));
    }
}

BOOL CBitmapViewer::OnEraseBkgnd(CDC*) {
    // The image and the parent's pixels under it stay: nothing is erased.
    return TRUE;
}

void CBitmapViewer::OnPaint() {
    // Constructed ahead of every early return: it validates the update region, without which paint
    // messages would keep coming.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);

    int captionTop = captionGap; // under the image: 4 below it, or 4 when none is drawn
    const bool hasFrames = m_frameCount > 0;
    if (hasFrames) {
        ImageHandle image = nullptr;
        if (m_enabled) {
            const auto frame = m_frames.find(m_currentFrame);
            // An unknown frame number ends the paint, caption included. A null icon, by contrast,
            // still lets the caption be drawn.
            if (frame == m_frames.end()) {
                return;
            }
            image = frame->second;
        } else {
            image = m_disabledImage;
        }
        if (IsBitmapType(m_imageType)) {
            if (image == nullptr) {
                return;
            }
            const auto bitmap = static_cast<HBITMAP>(image);
            BITMAP size{};
            CBitmap::FromHandle(bitmap)->GetBitmap(&size);
            CDC memory;
            if (memory.CreateCompatibleDC(&dc)) {
                CBitmap* previous = memory.SelectObject(CBitmap::FromHandle(bitmap));
                // Drawn at its own size, with black pixels left out so that the parent shows
                // through.
                TransparentStretchBlt(&dc, 0, 0, size.bmWidth, size.bmHeight, &memory, 0, 0,
                                      size.bmWidth, size.bmHeight, RGB(0, 0, 0));
                // The bitmap must leave the memory DC before that DC goes, or it could not be
                // selected or deleted later.
                memory.SelectObject(previous);
            }
            captionTop = size.bmHeight + captionGap;
        } else if (IsIconType(m_imageType) && image != nullptr) {
            DrawIconEx(dc.GetSafeHdc(), (client.Width() - iconSize) / 2, iconTop,
                       static_cast<HICON>(image), iconSize, iconSize, 0, nullptr, DI_NORMAL);
            captionTop = iconSize + captionGap;
        }
    }

    if (m_caption.empty()) {
        return;
    }
    dc.SetBkMode(TRANSPARENT);
    COLORREF colour = m_hovering ? m_hoverTextColour : m_textColour;
    // Disabled wins over hovering.
    if (!m_enabled) {
        colour = m_disabledTextColour;
    }
    dc.SetTextColor(colour);
    CFont* previousFont = dc.SelectObject(&m_font);
    const int length = static_cast<int>(m_caption.size());
    // The width is estimated from bytes, not measured; a GBK double-byte character counts twice,
    // matching its double width. Text wider than the client gets a negative start and is cut at
    // both ends.
    const int centredX = (client.right - pixelsPerByte * length) / 2;
    // Alignment 1 centres the caption over any image; 6 is half the font height, so a client 40
    // high starts the text at 14. Otherwise having frames puts it under the image, and alignments
    // 3 and 0 matter only without frames.
    if (m_textAlign == 1) {
        dc.TextOut(centredX, client.Height() / 2 - 6, m_caption.c_str(), length);
    } else if (hasFrames) {
        dc.TextOut(centredX, captionTop, m_caption.c_str(), length);
    } else if (m_textAlign == 3) {
        dc.TextOut(0, 0, m_caption.c_str(), length);
    } else if (m_textAlign == 0) {
        dc.TextOut(centredX, client.Height() + captionGap, m_caption.c_str(), length);
    }
    // m_font must not remain selected when the paint DC is released.
    dc.SelectObject(previousFont);
}
