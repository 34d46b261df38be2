#pragma once
// CDialog: a dialog built from a template (platform/ui/DialogTemplate.h), modal (DoModal) or
// modeless (Create).
//
// Building: the window gets the template's styles, caption and font (DS_SETFONT; dialog units are
// measured in that font), its client area the template's size; then every control is made by its
// class (platform/ui/ControlClasses.h), in template order, with its id, styles, text and pixel
// rectangle, and gets the dialog's font. The first control lies on top and comes first in the Tab
// order. DS_SYSMODAL makes the dialog topmost. Without a parent the application's main window
// owns the dialog. Then OnInitDialog runs (WM_INITDIALOG); unless it returns FALSE the first
// shown, enabled WS_TABSTOP control gets the focus when the dialog is active. A dialog that
// OnInitDialog neither moved nor sized is centred on the screen. A missing template or a control
// class that is not registered: one line on the debug output, no window, DoModal -1, Create FALSE.
//
// Keys, modal or not (PreTranslateMessage): Enter sends WM_COMMAND with BN_CLICKED to the dialog
// for the focused push button, else for the default push button (BS_DEFPUSHBUTTON, shown or not),
// else for IDOK; a focused multi-line edit with ES_WANTRETURN keeps Enter. Escape sends IDCANCEL.
// A disabled button so chosen makes Enter or Escape do nothing. The arrow keys move the focus
// within the focused control's group (an automatic radio button is checked as it gets it); Tab
// moves along the tab stops (platform/window/Input.h); Space clicks the focused button.
// IDOK runs OnOK, IDCANCEL OnCancel; WM_CLOSE and SC_CLOSE mean IDCANCEL.
//
// Colours: the controls ask the dialog (WM_CTLCOLORSTATIC, WM_CTLCOLORBTN, WM_CTLCOLOREDIT) and
// the dialog asks itself for its background (WM_CTLCOLORDLG); all reach OnCtlColor, whose
// default gives the face colour: text in the window text colour on the face brush.
//
// Lifetime: the dialog owns the objects it made for its controls. DDX_Control hands a control's
// window to the game's member object, which from then on gets its messages; the member must
// outlive the window or destroy it. Destroying the dialog's window destroys every control.

#include "platform/gdi/DC.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <vector>

// The nCtlColor values of OnCtlColor.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// One data exchange between the dialog's controls and its members (UpdateData).
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate)
        : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate; // TRUE: from the controls to the members
    CWnd* m_pDlgWnd;
};

// Binds the dialog's control `id` to `control` (SubclassWindow), once: a control that already has
// a window is left as it is. A missing control: a line on the debug output, nothing bound.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    // Destroys a window that still exists.
    ~CDialog() override;

    // Runs the dialog of the template given at construction in a modal loop: the owner is disabled
    // meanwhile and enabled again (if it was enabled) before the dialog goes. Returns the result
    // given to EndDialog; -1 when the dialog cannot be made, or its window is destroyed first (its
    // owner destroyed, for one). Timers, posted messages and input keep being dispatched; loops
    // nest.
    virtual int DoModal();
    // Makes the modeless dialog of `templateId` (shown when the template has WS_VISIBLE).
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);

    // Ends a modal dialog's loop with `result`; hides a modeless dialog.
    void EndDialog(int result);
    // Calls DoDataExchange; TRUE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, LPTSTR buffer, int maxCount) const;
    void CheckDlgButton(int id, UINT check);
    // Checks `check` and clears every other button of the ids first to last.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    UINT IsDlgButtonChecked(int id) const;
    // The first checked button of the ids first to last, 0 for none.
    int GetCheckedRadioButton(int firstId, int lastId) const;

    UINT GetTemplateId() const { return m_templateId; }

    virtual BOOL OnInitDialog();

protected:
    virtual void OnOK();     // UpdateData(TRUE), then EndDialog(IDOK)
    virtual void OnCancel(); // EndDialog(IDCANCEL)
    virtual void DoDataExchange(CDataExchange* pDX);
    // pDC the control's (or, for CTLCOLOR_DLG, the dialog's) device context; returns the brush
    // the background is filled with (the null brush: nothing).
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    BOOL PreTranslateMessage(MSG* message) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;

private:
    enum class Mode { Modal, Modeless };
    BOOL Build(UINT templateId, CWnd* parent, Mode mode);
    void FocusFirstControl();
    bool TakeKey(const MSG& message);
    bool MoveInGroup(HWND from, bool forwards);
    CWnd* DefaultButton() const;

    // Building: made by DoModal, OnInitDialog not done; Ended: EndDialog came before the loop.
    enum class ModalState { None, Building, Running, Ended };

    CFont m_font;
    std::vector<std::unique_ptr<CWnd>> m_controls; // the objects it made, in template order
    std::vector<HWND> m_controlWindows;            // their windows, whoever's objects they are now
    bool m_focusOnActivate = false;
    HWND m_lastFocus = 0;
    ModalState m_modal = ModalState::None;
    int m_earlyResult = -1;
};
