/*
 * Drives the tip from relayed mouse messages and three timers around two fields, m_current and
 * m_suppressed. Entering a tool arms it; when the initial timer fires, Show places the text and
 * starts the show timer. A click or the end of the show time hides the tip but keeps the tool
 * current and suppressed. The leave timer polls the pointer meanwhile, and Forget clears
 * everything once it is gone.
 */
#include "platform/window/ToolTipCtrl.h"

#include "platform/window/HostedToolTip.h"

#include <vector>

namespace {
// Timer ids of the tip's own window.
constexpr UINT_PTR initialTimer = 1;
constexpr UINT_PTR showTimer = 2;
constexpr UINT_PTR leaveTimer = 3;
constexpr UINT leaveCheckMs = 100;

// A tool's tip opens this far below the pointer, clear of the cursor's shape.
constexpr int tipBelowPointer = 20;
constexpr int tipHeight = 18;
constexpr int tipPixelsPerByte = 7;

// Whether the pointer rests on `tool`. A disabled window takes no mouse input, so a point over it
// hits the nearest enabled window beneath, one of its ancestors; the tip still counts it as over
// the tool.
bool PointerOver(HWND tool, POINT cursor, HWND under) {
    if (under == tool) {
        return true;
    }
    const CWnd* window = CWnd::FromHandle(tool);
    // An enabled tool counts only when it is itself the window hit, so a point on one of its child
    // windows ends here with false.
    if (window == nullptr || under == 0 || window->IsWindowEnabled() ||
        !window->IsWindowVisible()) {
        return false;
    }
    CRect rect;
    window->GetWindowRect(&rect);
    if (!rect.PtInRect(cursor)) {
        return false;
    }
    // The window hit must be an ancestor of the tool; another window lying over a disabled tool
    // does not count. A tool without WS_CHILD skips the loop.
    for (const CWnd* ancestor = window; (ancestor->GetStyle() & WS_CHILD) != 0;) {
        ancestor = ancestor->GetParent();
        if (ancestor == nullptr) {
            return false;
        }
        if (ancestor->GetSafeHwnd() == under) {
            return true;
        }
    }
    return false;
}

} // namespace

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    const RECT none{0, 0, 0, 0};
    if (!CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "tooltips_class32", "", WS_POPUP | style, none,
                  parent, 0)) {
        return FALSE;
    }
    // Without the box the tip still keeps time and tools; it only shows no text.
    CreateHostedControl(HostedKind::ToolTip, {});
    return TRUE;
}

void CToolTipCtrl::Place(const std::string& text, POINT topLeft, UINT flags) {
    SetWindowText(text.c_str());
    // The fallback size when there is no box: a text of 10 bytes gives 7 * 10 + 6 = 76 pixels.
    SIZE size{tipPixelsPerByte * static_cast<LONG>(text.size()) + 6, tipHeight};
    if (auto* box = dynamic_cast<IHostedToolTip*>(GetHostedControl())) {
        box->SetText(text);
        size = box->TextBoxSize();
    }
    SetWindowPos(&wndTopMost, topLeft.x, topLeft.y, size.cx, size.cy, flags | SWP_NOACTIVATE);
}

// The result points into m_tools, so it holds only until a tool is added or erased.
CToolTipCtrl::Tool* CToolTipCtrl::FindTool(HWND window) {
    for (Tool& tool : m_tools) {
        if (tool.window == window) {
            return &tool;
        }
    }
    return nullptr;
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCTSTR gbkText) {
    if (GetSafeHwnd() == 0 || window == nullptr || window->GetSafeHwnd() == 0) {
        return FALSE;
    }
    const std::string text = gbkText ? gbkText : "";
    if (Tool* existing = FindTool(window->GetSafeHwnd())) {
        existing->text = text;
    } else {
        m_tools.push_back(Tool{window->GetSafeHwnd(), text});
    }
    return TRUE;
}

void CToolTipCtrl::UpdateTipText(LPCTSTR gbkText, CWnd* window) {
    if (window == nullptr) {
        return;
    }
    if (Tool* tool = FindTool(window->GetSafeHwnd())) {
        tool->text = gbkText ? gbkText : "";
        // A hidden tip needs no update here, as Show reads the tool's text afresh.
        if (m_current == tool->window && IsWindowVisible()) {
            CRect placed;
            GetWindowRect(&placed);
            Place(tool->text, placed.TopLeft(), 0);
        }
    }
}

void CToolTipCtrl::Arm(HWND tool) {
    m_current = tool;
    m_suppressed = false;
    SetTimer(initialTimer, initialDelayMs);
    // The owner relays only what its tools receive, so the tip watches for the pointer leaving.
    SetTimer(leaveTimer, leaveCheckMs);
}

void CToolTipCtrl::Forget() {
    Pop();
    KillTimer(leaveTimer);
    m_current = 0;
    m_suppressed = false;
}

void CToolTipCtrl::RelayEvent(MSG* message) {
    if (message == nullptr || GetSafeHwnd() == 0) {
        return;
    }
    // Dead tools are forgotten here, the first place that would use them.
    std::erase_if(m_tools, [](const Tool& tool) { return !IsWindow(tool.window); });
    // Looked up after the erase, which may shift the elements.
    Tool* tool = FindTool(message->hwnd);
    switch (message->message) {
    case WM_MOUSEMOVE:
        // A move within the current tool takes neither branch, so the delay counts from entering
        // it and a suppressed tip stays suppressed.
        if (tool == nullptr) {
            Forget();
        } else if (tool->window != m_current) {
            Pop();
            Arm(tool->window);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_LBUTTONDBLCLK:
        if (tool == nullptr) {
            Forget();
        } else {
            Pop();
            // Making the clicked tool current keeps the next move over it from arming the tip
            // again.
            m_current = tool->window;
            m_suppressed = true;
            SetTimer(leaveTimer, leaveCheckMs);
        }
        break;
    default:
        break;
    }
}

void CToolTipCtrl::Pop() {
    if (GetSafeHwnd() == 0) {
        return;
    }
    KillTimer(initialTimer);
    KillTimer(showTimer);
    if (IsWindowVisible()) {
        ShowWindow(SW_HIDE);
    }
}

void CToolTipCtrl::Popup() {
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    for (const Tool& tool : m_tools) {
        if (PointerOver(tool.window, cursor, under)) {
            // Show works on m_current, so Arm comes first; it also lifts a suppression and starts
            // the leave timer. Show then stops the initial timer.
            Arm(tool.window);
            Show();
            return;
        }
    }
}

void CToolTipCtrl::Show() {
    Tool* tool = FindTool(m_current);
    if (tool == nullptr || !IsWindow(tool->window)) {
        Forget();
        return;
    }
    KillTimer(initialTimer);
    POINT cursor{};
    GetCursorPos(&cursor);
    Place(tool->text, POINT{cursor.x, cursor.y + tipBelowPointer}, SWP_SHOWWINDOW);
    SetTimer(showTimer, showTimeMs);
}

void CToolTipCtrl::OnTimer(UINT_PTR id) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const HWND under = WindowFromPoint(cursor);
    switch (id) {
    case initialTimer:
        // Timers repeat until killed, so a single delay has to stop its own.
        KillTimer(initialTimer);
        if (PointerOver(m_current, cursor, under) && !m_suppressed) {
            Show();
        }
        break;
    case showTimer:
        // Pop leaves m_current and the leave timer alone, so the suppression set next lasts until
        // Forget.
        Pop();
        m_suppressed = true;
        break;
    case leaveTimer:
        // The pointer over the tip's own window does not count as having left the tool.
        if (!PointerOver(m_current, cursor, under) && under != GetSafeHwnd()) {
            Forget();
        }
        break;
    default:
        CWnd::OnTimer(id);
        break;
    }
}
