/*
 * Builds a dialog window and its controls from a template and runs it modally or leaves it
 * modeless. Build checks the template, makes the window, then the controls, and sends
 * WM_INITDIALOG; DoModal wraps this with disabling the owner and running the loop. m_modal records
 * how far a modal run has come, which tells EndDialog whether to store a result, end the loop or
 * hide the window. Handlers may destroy the window during a sent message, so the building, modal
 * and activation code keeps the handle and tests it again afterwards.
 */
#include "platform/ui/Dialog.h"

#include "platform/base/DebugOutput.h"
#include "platform/gdi/SysColors.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/Edit.h"
#include "platform/window/Application.h"

#include <algorithm>

namespace {

constexpr int templatePixelsPerInch = 96;
constexpr int pointsPerInch = 72;

// Gives nullptr for a window of another class and, with pushOnly, for a button that is not a push
// button. The kind is compared as a number under BS_TYPEMASK, since the kinds share bits:
// BS_AUTORADIOBUTTON (9) contains the bit of BS_DEFPUSHBUTTON (1).
CButton* AsButton(CWnd* window, bool pushOnly) {
    auto* button = dynamic_cast<CButton*>(window);
    if (button == nullptr) {
        return nullptr;
    }
    const DWORD kind = button->GetStyle() & BS_TYPEMASK;
    return !pushOnly || kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? button : nullptr;
}

// The class is tested along with the styles because the low style bits mean something different
// for each control class.
bool WantsReturn(CWnd* window) {
    const DWORD style = window != nullptr ? window->GetStyle() : 0;
    return dynamic_cast<CEdit*>(window) != nullptr && (style & ES_MULTILINE) != 0 &&
           (style & ES_WANTRETURN) != 0;
}

// Looks at the control's own WS_VISIBLE bit, so a control counts as shown even while the dialog
// around it is still hidden.
bool CanTakeFocus(HWND window) {
    CWnd* object = CWnd::FromHandle(window);
    return object != nullptr && (object->GetStyle() & WS_VISIBLE) != 0 && object->IsWindowEnabled();
}

} // namespace

// ---- data exchange

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
    // DoDataExchange runs on every UpdateData, in both directions, so this is reached again after
    // the binding has been made.
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr || control.GetSafeHwnd() != 0) {
        return;
    }
    CWnd* item = pDX->m_pDlgWnd->GetDlgItem(id);
    if (item == nullptr || !control.SubclassWindow(item->GetSafeHwnd())) {
        DebugTrace("DDX_Control: the dialog has no control %d to bind", id);
    }
}

// ---- construction

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() {
    // Done here and not left to the base destructor: by then virtual calls would no longer reach
    // this class, and the WM_NCDESTROY branch of WindowProc would not run.
    if (m_hWnd != 0) {
        DestroyWindow();
    }
}

// The template and its control classes are checked before any member changes, so a failure there
// leaves the object as it was. TRUE means the window still exists at the end.
BOOL CDialog::Build(UINT templateId, CWnd* parent, Mode mode) {
    if (m_hWnd != 0) {
        return FALSE;
    }
    const DialogTemplate* dialog = LookUpDialogTemplate(templateId);
    if (dialog == nullptr) {
        DebugTrace("CDialog: there is no dialog template %u", templateId);
        return FALSE;
    }
    for (const DialogControl& control : dialog->controls) {
        if (!IsControlClassRegistered(control.className)) {
            DebugTrace("CDialog: dialog template %u: control %d has the unknown class \"%s\"",
                       templateId, control.id,
                       control.className != nullptr ? control.className : "");
            return FALSE;
        }
    }
    m_templateId = templateId;
    m_pParentWnd = parent;
    m_controls.clear();
    m_controlWindows.clear();
    m_lastFocus = 0;
    // Set before the window exists, so that an EndDialog from a handler during building stores its
    // result instead of hiding the window.
    m_modal = mode == Mode::Modal ? ModalState::Building : ModalState::None;

    m_font.DeleteObject();
    if ((dialog->style & DS_SETFONT) != 0 && dialog->fontFace != nullptr) {
        // Points become pixels, with half of 72 added to round: 8 points give (768 + 36) / 72 =
        // 11, so the height is -11. The minus sign asks for a character height, not a cell height.
        const int height =
            -(dialog->fontPoints * templatePixelsPerInch + pointsPerInch / 2) / pointsPerInch;
        m_font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, dialog->fontFace);
    } else {
        m_font.CreateFont(16, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "System");
    }
    const DialogBaseUnits units = MeasureDialogBaseUnits(m_font);

    // WS_VISIBLE is held back so that the dialog does not appear half built; it is shown at the
    // end of Build or by DoModal.
    const DWORD style = dialog->style & ~WS_VISIBLE;
    const DWORD exStyle =
        dialog->exStyle | ((dialog->style & DS_SYSMODAL) != 0 ? WS_EX_TOPMOST : 0);
    CRect window(DialogUnitsToPixels(units, dialog->x, dialog->y, dialog->cx, dialog->cy));
    // AdjustWindowRectEx grows the client rectangle outwards, which moves its corner; the shift
    // puts the corner back at the template's position. With a client at 30,40 and a frame of 3 at
    // the left and 22 on top, the corner goes to 27,18 and is moved by 3,22 back to 30,40.
    const POINT place{window.left, window.top};
    AdjustWindowRectEx(&window, style, FALSE, exStyle);
    window.OffsetRect(place.x - window.left, place.y - window.top);
    if (!CWnd::CreateEx(exStyle, "#32770", dialog->caption != nullptr ? dialog->caption : "", style,
                        window, parent, 0)) {
        DebugTrace("CDialog: the window of dialog template %u could not be made", templateId);
        m_modal = ModalState::None;
        return FALSE;
    }
    // A copy, so that the checks below ask about this very window whatever m_hWnd holds by then.
    const HWND self = m_hWnd;
    SetBackgroundPixel(0xFF000000u | PixelFromColour(GetSysColor(COLOR_BTNFACE)));
    SetFont(&m_font, FALSE);

    for (const DialogControl& control : dialog->controls) {
        std::unique_ptr<CWnd> object = MakeControl(control.className);
        const RECT rect = DialogUnitsToPixels(units, control.x, control.y, control.cx, control.cy);
        const bool made =
            object != nullptr &&
            object->CreateEx(control.exStyle, control.className, control.text,
                             control.style | WS_CHILD, rect, this, static_cast<UINT>(control.id));
        // Making a control can run handlers that destroy the dialog. The control just made is
        // still owned by the local pointer and goes with it.
        if (!IsWindow(self)) {
            m_modal = ModalState::None;
            return FALSE;
        }
        if (!made) {
            DebugTrace("CDialog: dialog template %u: control %d could not be made", templateId,
                       control.id);
            DestroyWindow();
            return FALSE;
        }
        object->SetFont(&m_font, FALSE);
        m_controlWindows.push_back(object->GetSafeHwnd());
        m_controls.push_back(std::move(object));
    }
    // The first control on top, as the template lists them.
    for (HWND control : m_controlWindows) {
        // Sending A, B and C to the bottom in turn leaves them as A, B, C from the top down.
        if (CWnd* object = FromHandle(control)) {
            object->SetWindowPos(&wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }

    CRect before;
    GetWindowRect(&before);
    // The answer is only stored here; FocusFirstControl uses it when the dialog is activated.
    m_focusOnActivate = SendMessage(WM_INITDIALOG, 0, 0) != FALSE;
    if (!IsWindow(self)) {
        m_modal = ModalState::None;
        return FALSE;
    }
    CRect after;
    GetWindowRect(&after);
    if (after == before) {
        CenterWindow(); // a dialog that placed itself stays where it put itself
    }
    // A modal dialog is shown by DoModal instead, once the owner is disabled and only if EndDialog
    // has not been called yet.
    if (mode == Mode::Modeless && (dialog->style & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
    }
    return IsWindow(self);
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
    return Build(templateId, parent, Mode::Modeless);
}

int CDialog::DoModal() {
    if (!Build(m_templateId, m_pParentWnd, Mode::Modal)) {
        return -1;
    }
    const HWND self = m_hWnd;
    // Asked from the window and not taken from m_pParentWnd, because a dialog given no parent
    // still gets an owner.
    CWnd* ownerWindow = GetParent();
    const HWND owner = ownerWindow != nullptr ? ownerWindow->GetSafeHwnd() : 0;
    bool ownerDisabled = false;
    // An owner that is already disabled, for instance by an outer modal dialog, is left alone here
    // and at the end, so an inner dialog does not enable it too early.
    if (ownerWindow != nullptr && ownerWindow->IsWindowEnabled()) {
        ownerWindow->EnableWindow(FALSE);
        ownerDisabled = true;
    }
    int result = -1;
    if (m_modal == ModalState::Ended) {
        result = m_earlyResult; // EndDialog from OnInitDialog
    } else if (IsWindow(self)) {
        m_modal = ModalState::Running;
        ShowWindow(SW_SHOW);
        // Showing the window runs handlers too, and one of them may have destroyed it; the result
        // then stays -1.
        if (IsWindow(self)) {
            result = RunModalLoop();
        }
    }
    // From here on the object may be gone with its window (a dialog that frees itself): only
    // the handles are touched.
    if (ownerDisabled && IsWindow(owner)) {
        // The owner is enabled while the dialog still exists, so that it can take the activation
        // below.
        FromHandle(owner)->EnableWindow(TRUE);
    }
    if (CWnd* dialog = FromHandle(self)) {
        if (auto* modal = dynamic_cast<CDialog*>(dialog)) {
            modal->m_modal = ModalState::None;
        }
        if (IsWindow(owner)) {
            FromHandle(owner)->SetActiveWindow();
        }
        // Activating the owner runs handlers that may have destroyed the dialog, hence the second
        // lookup.
        if (CWnd* still = FromHandle(self)) {
            still->DestroyWindow();
        }
    }
    return result;
}

void CDialog::EndDialog(int result) {
    // No loop is running yet, so the result is kept for DoModal to return. A second early call
    // overwrites the first.
    if (m_modal == ModalState::Building || m_modal == ModalState::Ended) {
        m_modal = ModalState::Ended;
        m_earlyResult = result;
        return;
    }
    // When ContinueModal reports that the loop is not to go on, the call only hides the window and
    // leaves the loop's result alone.
    if (m_modal == ModalState::Running && ContinueModal()) {
        EndModalLoop(result);
        return;
    }
    ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    // Also makes the DDX_Control bindings listed in an overriding DoDataExchange, so an override
    // of OnInitDialog must call this one before it uses the bound members.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

// ---- controls

void CDialog::SetDlgItemText(int id, LPCTSTR text) {
    if (CWnd* item = GetDlgItem(id)) {
        item->SetWindowText(text);
    }
}

int CDialog::GetDlgItemText(int id, LPTSTR buffer, int maxCount) const {
    if (CWnd* item = GetDlgItem(id)) {
        return item->GetWindowText(buffer, maxCount);
    }
    // A missing control still leaves a terminated, empty string, so the caller can read the buffer
    // without checking the result.
    if (buffer != nullptr && maxCount > 0) {
        buffer[0] = '\0';
    }
    return 0;
}

void CDialog::CheckDlgButton(int id, UINT check) {
    if (CWnd* item = GetDlgItem(id)) {
        item->SendMessage(BM_SETCHECK, check);
    }
}

void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    // Walks the children and not the ids, so gaps in the range do not matter. With a checkId
    // outside the range, every button in it is cleared.
    for (CWnd* child = GetWindow(GW_CHILD); child != nullptr;
         child = child->GetWindow(GW_HWNDNEXT)) {
        const int id = child->GetDlgCtrlID();
        if (id >= firstId && id <= lastId) {
            child->SendMessage(BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED);
        }
    }
}

UINT CDialog::IsDlgButtonChecked(int id) const {
    CWnd* item = GetDlgItem(id);
    return item != nullptr ? static_cast<UINT>(item->SendMessage(BM_GETCHECK)) : 0;
}

int CDialog::GetCheckedRadioButton(int firstId, int lastId) const {
    // "First" means the lowest id, not the first in template order; ids without a control count as
    // unchecked.
    for (int id = firstId; id <= lastId; ++id) {
        if (IsDlgButtonChecked(id) == BST_CHECKED) {
            return id;
        }
    }
    return 0;
}

CWnd* CDialog::DefaultButton() const {
    // The first match in template order wins. A disabled button is returned as well, and TakeKey
    // then swallows Enter.
    for (HWND control : m_controlWindows) {
        CButton* button = AsButton(FromHandle(control), true);
        if (button != nullptr && (button->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return button;
        }
    }
    return nullptr;
}

// ---- focus and keys

void CDialog::FocusFirstControl() {
    // A focus already inside the dialog is kept, for example one set by OnInitDialog; next comes
    // the control that had it at the last deactivation, and last the first tab stop.
    const HWND focus = ::GetFocus();
    CWnd* focusWindow = FromHandle(focus);
    if (focusWindow != nullptr && IsChild(focusWindow)) {
        return;
    }
    // The handle was stored earlier and its window may be gone by now, so existence is tested
    // before the object is looked up.
    if (IsWindow(m_lastFocus) && IsChild(FromHandle(m_lastFocus)) && CanTakeFocus(m_lastFocus)) {
        ::SetFocus(m_lastFocus);
        return;
    }
    // FALSE from OnInitDialog rules out only the choice of a first control; the return to the last
    // focus above still works.
    if (!m_focusOnActivate) {
        return;
    }
    for (HWND control : m_controlWindows) {
        CWnd* object = FromHandle(control);
        if (object != nullptr && (object->GetStyle() & WS_TABSTOP) != 0 && CanTakeFocus(control)) {
            ::SetFocus(control);
            return;
        }
    }
}

bool CDialog::MoveInGroup(HWND from, bool forwards) {
    const auto self = std::find(m_controlWindows.begin(), m_controlWindows.end(), from);
    // False hands the arrow key back to the focused control, so an edit can still move its caret
    // with it.
    if (self == m_controlWindows.end() || AsButton(FromHandle(from), false) == nullptr) {
        return false;
    }
    auto groupStyle = [](HWND window) {
        CWnd* object = CWnd::FromHandle(window);
        return object != nullptr && (object->GetStyle() & WS_GROUP) != 0;
    };
    // The group runs from the nearest WS_GROUP control at or before this one up to the next
    // WS_GROUP control; without such marks the ends of the list are its bounds.
    auto first = self;
    while (first != m_controlWindows.begin() && !groupStyle(*first)) {
        --first;
    }
    auto last = self + 1;
    while (last != m_controlWindows.end() && !groupStyle(*last)) {
        ++last;
    }
    const std::vector<HWND> group(first, last);
    const std::size_t count = group.size();
    const std::size_t start = static_cast<std::size_t>(self - first);
    for (std::size_t step = 1; step < count; ++step) {
        // Wraps around at both ends. In a group A, B, C, forwards from C gives (2 + 1) % 3 = 0,
        // which is A; backwards from A gives (0 + 3 - 1) % 3 = 2, which is C. Adding count keeps
        // the unsigned value from going below zero.
        const std::size_t index =
            forwards ? (start + step) % count : (start + count - step) % count;
        const HWND next = group[index];
        if (!CanTakeFocus(next)) {
            continue;
        }
        ::SetFocus(next);
        // Looked up again because focus handlers may have destroyed the control. The class test
        // matters too, since the same low style bits mean something else on a control that is not
        // a button.
        CWnd* object = FromHandle(next);
        if (object != nullptr && (object->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
            AsButton(object, false) != nullptr) {
            object->SendMessage(BM_CLICK);
        }
        return true;
    }
    // The key is used up even when no other control of the group can take the focus.
    return true;
}

bool CDialog::TakeKey(const MSG& message) {
    CWnd* target = FromHandle(message.hwnd);
    // Keys for windows outside this dialog go on to their own targets.
    if (target == nullptr || (target != this && !IsChild(target))) {
        return false;
    }
    // Enter's character is let through under the same test as its key press below, so a multi-line
    // edit gets both or neither.
    if (message.message == WM_CHAR) {
        // The characters of the keys the dialog took.
        return message.wParam == 0x1B || (message.wParam == '\r' && !WantsReturn(target));
    }
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    switch (message.wParam) {
    case VK_RETURN: {
        if (WantsReturn(target)) {
            return false;
        }
        CWnd* button = target != this ? AsButton(target, true) : nullptr;
        if (button == nullptr) {
            button = DefaultButton();
        }
        // There is no fallback to IDOK here, so a dialog that disables its chosen button cannot be
        // confirmed with Enter.
        if (button != nullptr && !button->IsWindowEnabled()) {
            return true;
        }
        const int id = button != nullptr ? button->GetDlgCtrlID() : IDOK;
        // The dialog may be gone once the command is handled: nothing is touched after it.
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                    static_cast<LPARAM>(button != nullptr ? button->GetSafeHwnd() : 0));
        return true;
    }
    case VK_ESCAPE: {
        // A dialog without a cancel button can still be left with Escape: the command is then sent
        // with a null control handle.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        if (cancel != nullptr && !cancel->IsWindowEnabled()) {
            return true;
        }
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    static_cast<LPARAM>(cancel != nullptr ? cancel->GetSafeHwnd() : 0));
        return true;
    }
    case VK_LEFT:
    case VK_UP:
        return MoveInGroup(message.hwnd, false);
    case VK_RIGHT:
    case VK_DOWN:
        return MoveInGroup(message.hwnd, true);
    default:
        return false;
    }
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
    return message != nullptr && TakeKey(*message) ? TRUE : FALSE;
}

// ---- messages

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    // BN_CLICKED is 0, and so is the high word of a menu command, so a menu item with one of these
    // ids is handled here as well.
    if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

HBRUSH CDialog::OnCtlColor(CDC*, CWnd*, UINT) {
    // Default passes the current message on to DefWindowProc below, which sets the colours on the
    // context and picks the brush. An override that calls this first can then change either.
    return reinterpret_cast<HBRUSH>(Default());
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc == nullptr) {
            return 0;
        }
        const UINT kind = message == WM_CTLCOLOREDIT  ? CTLCOLOR_EDIT
                          : message == WM_CTLCOLORBTN ? CTLCOLOR_BTN
                          : message == WM_CTLCOLORDLG ? CTLCOLOR_DLG
                                                      : CTLCOLOR_STATIC;
        return reinterpret_cast<LRESULT>(
            OnCtlColor(dc, FromHandle(static_cast<HWND>(lParam)), kind));
    }
    case WM_ACTIVATE: {
        const HWND self = m_hWnd;
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Deactivated: its focus control gets the focus back when it is active again.
            CWnd* focus = FromHandle(::GetFocus());
            // Recorded before CWnd handles the message, so nothing it does to the focus can affect
            // the choice. If the focus is not on a child, the earlier record stays.
            if (focus != nullptr && IsChild(focus)) {
                m_lastFocus = focus->GetSafeHwnd();
            }
        }
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        // Runs after the base class, whose handling may have destroyed the window.
        if (LOWORD(wParam) != WA_INACTIVE && IsWindow(self)) {
            FocusFirstControl();
        }
        return result;
    }
    case WM_NCDESTROY: {
        CWnd::WindowProc(message, wParam, lParam);
        // Every control's window is gone by now.
        m_controls.clear();
        m_controlWindows.clear();
        return 0;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        // Edits are the exception: their background is the window colour, not the face colour.
        const bool edit = message == WM_CTLCOLOREDIT;
        if (dc != nullptr) {
            dc->SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
            dc->SetBkColor(GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
        }
        return reinterpret_cast<LRESULT>(GetSysColorBrush(edit ? COLOR_WINDOW : COLOR_BTNFACE));
    }
    case WM_ERASEBKGND: {
        CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam));
        if (dc == nullptr) {
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // Sent as a message so that it passes through WindowProc to OnCtlColor, where a derived
        // dialog can choose its own background.
        const HBRUSH brush = reinterpret_cast<HBRUSH>(
            SendMessage(WM_CTLCOLORDLG, wParam, static_cast<LPARAM>(m_hWnd)));
        // With the null brush nothing is painted, yet TRUE still reports the background as erased.
        if (brush != nullptr) {
            CRect client;
            GetClientRect(&client);
            dc->FillRect(&client, CBrush::FromHandle(brush));
        }
        return TRUE;
    }
    case WM_CLOSE: {
        // Closing sends the same command as Escape, so an override of OnCancel covers both. Unlike
        // Escape, it does not ask whether the button is enabled.
        CWnd* cancel = GetDlgItem(IDCANCEL);
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    static_cast<LPARAM>(cancel != nullptr ? cancel->GetSafeHwnd() : 0));
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
