/*
 * Runs and draws the button control from one state word kept with the window. DefWindowProc turns
 * mouse, key and BM_ messages into changes of that word, and a change invalidates the window so
 * that Paint shows it later. A finished press ends in Click, which updates an automatic check box
 * or radio group through BM_SETCHECK and then tells the parent with WM_COMMAND. The public getters
 * and setters for check and pushed state send messages too, so both are handled in one place. A
 * press must be cleared from the state before Click runs, because the parent may destroy the
 * button in its answer.
 */
#include "platform/ui/Button.h"

#include "platform/base/WideText.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/ControlPaint.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace control_paint;

namespace {

// The window's control state: the check in the low bits, then the looks and the press under way.
constexpr std::uintptr_t checkMask = 0x3;
constexpr std::uintptr_t pushedBit = 0x4;   // drawn pushed
// Stays set while the pointer is dragged off the button, when pushedBit is cleared, so that
// dragging back shows it pushed again.
constexpr std::uintptr_t trackingBit = 0x8; // a left press is under way
// Also tells a first key-down from the repeats the keyboard sends while Space stays down.
constexpr std::uintptr_t spaceBit = 0x10;   // Space is held

// Odd, so the circle has a middle pixel: (13 - 1) / 2 = 6, with six pixels on each side.
constexpr int markSize = 13;   // a check box's box, a radio button's circle
constexpr int markGap = 4;     // between the mark and the text
constexpr int groupIndent = 8; // a group box's text from its left edge

bool IsRadio(UINT kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

bool IsPush(UINT kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Draws every second pixel along the four sides, counted from the left and the top. The right and
// bottom edges of the rectangle are exclusive, hence the - 1.
void DottedFrame(CDC& dc, const RECT& rect) {
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (int x = rect.left; x < rect.right; x += 2) {
        HorizontalLine(dc, x, x + 1, rect.top, ink);
        HorizontalLine(dc, x, x + 1, rect.bottom - 1, ink);
    }
    for (int y = rect.top; y < rect.bottom; y += 2) {
        VerticalLine(dc, rect.left, y, y + 1, ink);
        VerticalLine(dc, rect.right - 1, y, y + 1, ink);
    }
}

// Top and left edges in one colour, bottom and right edges in another.
void Edges(CDC& dc, const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
    // The top and left lines stop one pixel short, so the top right and bottom left corners take
    // the second colour. In a 13-pixel box at 0 the top line covers x 0 to 11 and the right line
    // owns x 12.
    HorizontalLine(dc, rect.left, rect.right - 1, rect.top, topLeft);
    VerticalLine(dc, rect.left, rect.top, rect.bottom - 1, topLeft);
    HorizontalLine(dc, rect.left, rect.right, rect.bottom - 1, bottomRight);
    VerticalLine(dc, rect.right - 1, rect.top, rect.bottom - 1, bottomRight);
}

RECT Inset(const RECT& rect, int by) {
    return RECT{rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// Measures with the window's font description, converting the GBK text to UTF-16 first. Without a
// renderer or a font description the size is 0 by 0, and callers then lay out as if the text had
// no extent.
SIZE TextExtent(CFont* font, const std::string& text) {
    TextRenderer* renderer = GetTextRenderer();
    if (renderer == nullptr || font == nullptr || font->Description() == nullptr) {
        return SIZE{0, 0};
    }
    return renderer->MeasureLine(*font->Description(), Utf16FromGbk(text));
}

// Two nested one-pixel edges make the sunken border, which leaves a 9 by 9 field inside the
// 13-pixel box.
void DrawCheckMark(CDC& dc, int left, int top, bool checked, bool sunkenFace) {
    const RECT box{left, top, left + markSize, top + markSize};
    Edges(dc, box, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
    Edges(dc, Inset(box, 1), GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    const RECT inside = Inset(box, 2);
    // FillSolidRect changes the context's background colour, which the caller's text still needs
    // as the parent set it.
    const COLORREF background = dc.GetBkColor();
    dc.FillSolidRect(&inside, GetSysColor(sunkenFace ? COLOR_BTNFACE : COLOR_WINDOW));
    dc.SetBkColor(background);
    if (!checked) {
        return;
    }
    // A tick of three-pixel strokes: down to the third column, then up to the seventh.
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    for (int column = 0; column < 7; ++column) {
        // Gives the tops 2, 3, 4, 3, 2, 1, 0 for columns 0 to 6. With three pixels a stroke the
        // tick fills rows 0 to 6 of the field.
        const int y = column < 3 ? 2 + column : 4 - (column - 2);
        VerticalLine(dc, inside.left + 1 + column, inside.top + y, inside.top + y + 3, ink);
    }
}

// Chooses each pixel's colour by its distance from the centre, so the circle needs no curve
// drawing. Pixels farther out than 6.6 are not drawn and keep the background already there.
void DrawRadioMark(CDC& dc, int left, int top, bool checked, bool sunkenFace) {
    const double centre = (markSize - 1) / 2.0;
    for (int y = 0; y < markSize; ++y) {
        for (int x = 0; x < markSize; ++x) {
            const double dx = x - centre;
            const double dy = y - centre;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // Splits the rings along the diagonal for the sunken look. Pixels exactly on it, where
            // dx + dy is 0, count as lower right.
            const bool upperLeft = dx + dy < 0;
            int colour = -1;
            // Covers the middle 3 by 3 pixels: the diagonal neighbours lie at 1.41, the next
            // pixels out at 2. When unchecked, these pixels fall through to the face colour.
            if (distance <= 1.8 && checked) {
                colour = COLOR_WINDOWTEXT;
            } else if (distance <= 4.6) {
                colour = sunkenFace ? COLOR_BTNFACE : COLOR_WINDOW;
            } else if (distance <= 5.6) {
                colour = upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT;
            } else if (distance <= 6.6) {
                colour = upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
            }
            if (colour >= 0) {
                HorizontalLine(dc, left + x, left + x + 1, top + y, GetSysColor(colour));
            }
        }
    }
}

} // namespace

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("BUTTON", text, style | WS_CHILD, rect, parent, id);
}

int CButton::GetCheck() const {
    // The cast is there because the message is sent through a non-const call; BM_GETCHECK itself
    // changes nothing.
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int check) {
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
}

UINT CButton::GetState() const {
    return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL pushed) {
    SendMessage(BM_SETSTATE, pushed ? 1 : 0);
}

UINT CButton::GetButtonStyle() const {
    // The low word holds the button's own style bits, the high word the general WS_ ones.
    return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    // Only the kind bits of `style` take effect, as BM_SETSTYLE masks the rest away.
    SendMessage(BM_SETSTYLE, style, MAKELPARAM(redraw ? 1 : 0, 0));
}

// Read from the window style on each call, so a kind changed by BM_SETSTYLE counts from the next
// message on.
UINT CButton::Kind() const {
    return GetStyle() & BS_TYPEMASK;
}

// Clears the other radio buttons of the group, then checks this one. Without a parent it returns
// early and this button's check stays as it was.
void CButton::CheckInGroup() {
    CWnd* parent = GetParent();
    if (parent == nullptr) {
        return;
    }
    // The parent's children in creation order, which is the template's order in a dialog.
    std::vector<CWnd*> siblings;
    for (CWnd* child = parent->GetWindow(GW_CHILD); child != nullptr;
         child = child->GetWindow(GW_HWNDNEXT)) {
        siblings.push_back(child);
    }
    std::vector<std::pair<HWND, CWnd*>> ordered;
    for (CWnd* sibling : siblings) {
        ordered.push_back({sibling->GetSafeHwnd(), sibling});
    }
    // Handles grow with creation.
    std::sort(ordered.begin(), ordered.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    // From here on the group is a range in the sorted list. With windows A (WS_GROUP), B, C and D
    // (WS_GROUP) and this button as C, `first` moves back to A and `last` stops at D, so A, B and
    // C are visited.
    const auto self = std::find_if(ordered.begin(), ordered.end(),
                                   [this](const auto& entry) { return entry.first == m_hWnd; });
    if (self == ordered.end()) {
        return;
    }
    auto first = self;
    // A button that has WS_GROUP itself starts the group, so the walk back ends at once. With no
    // WS_GROUP before it, the group starts at the first sibling.
    while (first != ordered.begin() && (first->second->GetStyle() & WS_GROUP) == 0) {
        --first;
    }
    // Starts after this button, or its own WS_GROUP would end the group before it began.
    auto last = self + 1;
    while (last != ordered.end() && (last->second->GetStyle() & WS_GROUP) == 0) {
        ++last;
    }
    for (auto it = first; it != last; ++it) {
        CWnd* sibling = it->second;
        // The kind bits mean something else in other window classes, so a sibling must also be a
        // CButton before it is taken for a radio button.
        const bool radioButton = IsRadio(sibling->GetStyle() & BS_TYPEMASK) &&
                                 dynamic_cast<CButton*>(sibling) != nullptr;
        if (radioButton && sibling != this) {
            sibling->SendMessage(BM_SETCHECK, BST_UNCHECKED);
        }
    }
    SendMessage(BM_SETCHECK, BST_CHECKED);
}

// Carries out a finished click for mouse, Space and BM_CLICK alike. Plain check boxes and radio
// buttons keep their check and only notify, which leaves the change to the parent.
void CButton::Click() {
    const UINT kind = Kind();
    if (kind == BS_GROUPBOX) {
        return;
    }
    if (kind == BS_AUTOCHECKBOX) {
        // Done before the parent is told, so that a handler asking for the check gets the new
        // value.
        SendMessage(BM_SETCHECK, GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    } else if (kind == BS_AUTORADIOBUTTON) {
        CheckInGroup();
    }
    const HWND self = m_hWnd;
    // The last thing done: the parent may destroy the button when it hears of the click.
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                            static_cast<LPARAM>(self));
    }
}

void CButton::Paint() {
    CPaintDC dc(this);
    const UINT kind = Kind();
    // Must come before any text is drawn, since the parent sets the text and background colours on
    // this context.
    const HBRUSH brush =
        AskParentForColours(*this, dc, IsPush(kind) ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC);
    // The parent's handler ran during the colour request and may have destroyed the window.
    if (m_hWnd == 0 || !IsWindow(m_hWnd)) {
        return;
    }
    RECT client;
    GetClientRect(&client);
    const std::uintptr_t state = GetControlState();
    const bool pushed = (state & pushedBit) != 0;
    const bool enabled = IsWindowEnabled() != FALSE;
    const bool focused = ::GetFocus() == m_hWnd;
    // The previous font is put back at the end, before the paint context goes away.
    CFont* old = SelectWindowFont(*this, dc);
    const std::string text = GetWindowTextString();

    if (IsPush(kind)) {
        RECT face = client;
        if (kind == BS_DEFPUSHBUTTON) {
            // The default button's extra frame takes one pixel on each side, and all that follows
            // is drawn within the smaller face.
            Edges(dc, face, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME));
            face = Inset(face, 1);
        }
        const COLORREF background = dc.GetBkColor();
        if (pushed) {
            // A pushed face has one flat edge instead of two raised ones, so its fill starts one
            // pixel in rather than two.
            Edges(dc, face, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
            const RECT inside = Inset(face, 1);
            dc.FillSolidRect(&inside, GetSysColor(COLOR_BTNFACE));
        } else {
            Edges(dc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
            Edges(dc, Inset(face, 1), GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
            const RECT inside = Inset(face, 2);
            dc.FillSolidRect(&inside, GetSysColor(COLOR_BTNFACE));
        }
        // The fills and lines use the background colour, so the one the parent chose is restored
        // before the text.
        dc.SetBkColor(background);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        CRect textRect(face);
        if (pushed) {
            // Moves the label one pixel right and down, so it seems to sink with the face.
            textRect.OffsetRect(1, 1);
        }
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &textRect,
                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        if (focused) {
            DottedFrame(dc, Inset(face, 3));
        }
    } else if (kind == BS_GROUPBOX) {
        // The group box fills no background, so what the parent painted stays visible inside the
        // frame.
        const SIZE extent = TextExtent(WindowFontOf(*this), text);
        const int lineY = extent.cy / 2;
        const int textLeft = groupIndent;
        // Leaves two pixels free on each side of the text. A text 30 wide covers x 8 to 37, the
        // left line ends before 6 and the right one starts at 40. Without text both parts meet at
        // 8 and the line is unbroken.
        const int textRight = text.empty() ? textLeft : textLeft + extent.cx + 2;
        const int gapLeft = text.empty() ? textLeft : textLeft - 2;
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        // These are the last column and row of the client area; the light lines lie there and the
        // shadow lines one pixel further in.
        const int right = client.right - 1;
        const int bottom = client.bottom - 1;
        // An etched frame: a shadow line with a light line beside it, open where the text is.
        HorizontalLine(dc, 0, gapLeft, lineY, shadow);
        HorizontalLine(dc, textRight, right, lineY, shadow);
        HorizontalLine(dc, 1, gapLeft, lineY + 1, light);
        HorizontalLine(dc, textRight, right - 1, lineY + 1, light);
        VerticalLine(dc, 0, lineY, bottom, shadow);
        VerticalLine(dc, 1, lineY + 1, bottom - 1, light);
        VerticalLine(dc, right - 1, lineY, bottom - 1, shadow);
        VerticalLine(dc, right, lineY, bottom + 1, light);
        HorizontalLine(dc, 0, right, bottom - 1, shadow);
        HorizontalLine(dc, 0, right + 1, bottom, light);
        if (!text.empty()) {
            if (!enabled) {
                dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
            }
            RECT textRect{textLeft, 0, textLeft + extent.cx, extent.cy};
            dc.DrawText(text.c_str(), static_cast<int>(text.size()), &textRect,
                        DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
        }
    } else {
        FillBackground(dc, client, brush);
        // Centres the mark: a height of 20 gives (20 - 13) / 2 = 3.
        const int markTop = (client.bottom - markSize) / 2;
        // Compares the whole check value, so any value other than BST_CHECKED is drawn as
        // unchecked.
        const bool checked = (state & checkMask) == BST_CHECKED;
        // The mark's field turns from window colour to button face while pressed or disabled.
        const bool sunkenFace = pushed || !enabled;
        if (IsRadio(kind)) {
            DrawRadioMark(dc, 0, markTop, checked, sunkenFace);
        } else {
            DrawCheckMark(dc, 0, markTop, checked, sunkenFace);
        }
        if (!enabled) {
            dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
        }
        RECT textRect{markSize + markGap, 0, client.right, client.bottom};
        dc.DrawText(text.c_str(), static_cast<int>(text.size()), &textRect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (focused && !text.empty()) {
            const SIZE extent = TextExtent(WindowFontOf(*this), text);
            const int top = (client.bottom - extent.cy) / 2;
            // The frame lies one pixel outside the measured text and is cut at the client's right
            // and bottom edges. For height 20 and text height 12, `top` is 4 and the frame covers
            // rows 3 to 16.
            DottedFrame(dc, RECT{textRect.left - 1, top - 1,
                                 std::min<LONG>(client.right, textRect.left + extent.cx + 1),
                                 std::min<LONG>(client.bottom, top + extent.cy + 1)});
        }
    }
    dc.SelectObject(old);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const std::uintptr_t state = GetControlState();
    const bool groupBox = Kind() == BS_GROUPBOX;
    // Compares with the live state and not the copy taken above, and repaints only when something
    // really changes.
    auto setState = [this](std::uintptr_t value) {
        if (value != GetControlState()) {
            SetControlState(value);
            Invalidate();
        }
    };
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE; // painted in WM_PAINT, over what the parent shows
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCHITTEST:
        // A group box frames other controls: a press inside it reaches the control beneath.
        return groupBox ? HTTRANSPARENT : CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click message; handling it as a press
    // makes both count.
    case WM_LBUTTONDBLCLK:
        if (groupBox) {
            return 0;
        }
        SetFocus();
        // Capture keeps moves and the release coming here after the pointer has left the button.
        SetCapture();
        setState(state | trackingBit | pushedBit);
        return 0;
    case WM_MOUSEMOVE:
        if ((state & trackingBit) != 0 && ::GetCapture() == m_hWnd) {
            CRect client;
            GetClientRect(&client);
            const bool inside = client.PtInRect(CPoint(lParam));
            setState(inside ? (state | pushedBit) : (state & ~pushedBit));
        }
        return 0;
    case WM_LBUTTONUP:
        if ((state & trackingBit) != 0) {
            CRect client;
            GetClientRect(&client);
            // Both tests count: the button must still look pushed and the release must lie inside.
            // Letting go outside therefore cancels the click.
            const bool wasPushed = (state & pushedBit) != 0 && client.PtInRect(CPoint(lParam));
            // State and capture are settled first, as nothing may touch the button after Click.
            setState(state & ~(trackingBit | pushedBit));
            if (::GetCapture() == m_hWnd) {
                ReleaseCapture();
            }
            if (wasPushed) {
                Click();
            }
        }
        return 0;
    case WM_KEYDOWN:
        // Ignores key repeats, so holding Space gives one click, on release.
        if (wParam == VK_SPACE && !groupBox && (state & spaceBit) == 0) {
            setState(state | spaceBit | pushedBit);
        }
        return 0;
    case WM_KEYUP:
        if (wParam == VK_SPACE && (state & spaceBit) != 0) {
            setState(state & ~(spaceBit | pushedBit));
            Click();
        }
        return 0;
    case WM_KILLFOCUS:
        // Losing the focus drops a Space press without a click. A mouse press under way keeps its
        // look: Space and pushed (0x14) become 0, while tracking and pushed (0xC) stay.
        setState(state & ~(spaceBit | ((state & trackingBit) != 0 ? 0 : pushedBit)));
        // Needed even when the state is unchanged, because the focus frame has to go.
        Invalidate();
        return 0;
    case WM_SETFOCUS:
    case WM_ENABLE:
        Invalidate();
        return 0;
    case WM_SETTEXT: {
        // The base stores the new text first, so that the repaint reads it.
        const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
        Invalidate();
        return result;
    }
    case BM_GETCHECK:
        return static_cast<LRESULT>(state & checkMask);
    case BM_SETCHECK:
        if (!groupBox && !IsPush(Kind())) {
            // Replaces only the check bits; a press under way keeps its bits.
            setState((state & ~checkMask) | (static_cast<std::uintptr_t>(wParam) & checkMask));
        }
        return 0;
    case BM_GETSTATE:
        // Built bit by bit because the stored layout is private: BST_FOCUS has the same value as
        // trackingBit.
        return static_cast<LRESULT>((state & checkMask) | ((state & pushedBit) ? BST_PUSHED : 0) |
                                    (::GetFocus() == m_hWnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
        // Leaves trackingBit alone, so changing the look this way never leads to a click.
        setState(wParam != 0 ? (state | pushedBit) : (state & ~pushedBit));
        return 0;
    case BM_SETSTYLE:
        // Swaps only the kind; the other style bits of the window stay.
        ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (LOWORD(lParam) != 0) {
            Invalidate();
        }
        return 0;
    case BM_CLICK:
        // Clicks at once, without showing the button pushed, and does nothing while disabled.
        if (IsWindowEnabled()) {
            Click();
        }
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
