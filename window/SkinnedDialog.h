#pragma once
// CSkinnedDialog: what the game's small pop-up windows share (the confirmation, the notice, the
// leave, draw-offer and score dialogs, and, for its dragging and its one way of ending, the hint).
// Each of them is a CDialog built from a borderless pop-up template; this class gives them:
//   - the background painted from the module's frame bitmap as a nine-patch, with the painted
//     title (m_strTitle) in white at its top left (PaintSkinFrame);
//   - the labels drawn over that skin in the dialog's label colour (m_labelColour);
//   - the close mark and the text buttons, bitmap buttons (window/BitmapViewer.h) that the
//     dialog owns: made in OnInitDialog with AddCloseMark and AddTextButton, destroyed and deleted
//     by CloseDialog, and in any case with the dialog's window, however it goes (Enter or Escape
//     in a modal loop, the owner destroyed);
//   - dragging the window by pressing anywhere on its body;
//   - the countdown of a modeless dialog in label 1001 ("[%d]%s"), acting on its own at zero.
//
// Presses: a button posts WM_LBUTTONDOWN to the dialog with its command id in wParam (every id is
// 105 or more), a press on the body brings the mouse-key flags. OnButtonCommand gets every wParam
// first; what it does not take starts a drag.
//
// Lifetime, two uses:
//   - modal: an object the caller owns (usually on the stack) runs DoModal; it never deletes
//     itself;
//   - modeless: ShowModeless (or Create) on a heap object that the caller then forgets. From that
//     call the object belongs to its window and is deleted once the window has been destroyed
//     (PostNcDestroy), whatever destroyed it: CloseDialog, the owner (the main window), or the
//     program's end.
// CloseDialog may delete the object: on every path it is the last thing that touches the dialog.
//
// Game thread only. The shared bitmaps are loaded on first use and kept for the process.

#include "window/BitmapViewer.h"

#include "platform/gdi/Font.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Static.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CSkinnedDialog : public CDialog {
public:
    // Callers pass no parent: the application's main window owns the dialog then.
    CSkinnedDialog(UINT templateId, CWnd* parent);
    ~CSkinnedDialog() override;

    // The message of label 1001 (GBK). Kept up to maxTextBytes bytes, cut before a character that
    // would not fit whole; nullptr is the empty text. Called before the window exists.
    void SetText(LPCTSTR gbkText);
    const std::string& GetText() const { return m_strText; }

    // Creates the window from the template without a parent, starts the countdown timer, shows
    // the window and paints it at once. The object belongs to its window from this call on; when
    // the window cannot be made it is deleted at once and FALSE returned.
    BOOL ShowModeless();
    // A modeless dialog: the object is deleted when its window has been destroyed. FALSE (the
    // object stays the caller's) when the window cannot be made.
    BOOL Create(UINT templateId, CWnd* parent = nullptr) override;

    // Ends the dialog: the counter goes to 0; if the window exists, every button is destroyed
    // and deleted, then a modal dialog's loop ends with IDOK and a modeless window is destroyed,
    // which deletes the object. Nothing may touch the object after this call.
    void CloseDialog();

    bool IsModal() const { return m_bModal; }
    // The countdown's ticks since the window was shown.
    int GetCounter() const { return m_nCounter; }
    // The buttons in creation order (owned; empty once closed).
    const std::vector<std::unique_ptr<CBitmapViewer>>& GetButtons() const { return m_buttons; }

    // Draws the frame bitmap into `dc` as a nine-patch over width x height: 45-pixel cells, the
    // first row and column from the bitmap's top left cell, the ones between from its middle
    // cell, the last row and column from its bottom right cell, always at the far edge (over what
    // lies there). Nothing for a null bitmap.
    static void PaintNinePatch(CDC* dc, HBITMAP frame, int width, int height);

    static constexpr int labelId = 1001;
    static constexpr int secondLabelId = 1016;
    static constexpr UINT_PTR countdownTimerId = 9001;
    static constexpr UINT countdownPeriodMs = 1000;
    static constexpr std::size_t maxTextBytes = 500;
    static constexpr int closeMarkCommand = 8002;
    static constexpr int cellSize = 45;

protected:
    // The module's bitmaps of the skinned dialogs, one handle each, shared by every dialog and
    // never deleted; nullptr for one that could not be loaded.
    enum class Skin { Frame, CloseNormal, CloseHover, ButtonNormal, ButtonHover, ButtonDisabled };
    static void LoadSkinBitmaps();
    static HBITMAP SkinBitmap(Skin which);

    // The close mark: 32 x 32 at the client area's top right, the close-mark frames, no tooltip
    // text, command `commandId`.
    CBitmapViewer* AddCloseMark(int commandId = closeMarkCommand);
    // A text button at `rect` (58 x 21 in every dialog) with the text-button frames, caption and
    // tooltip, caption colour RGB(10, 10, 140) and `hoverColour` under the pointer (without one,
    // the control's own).
    CBitmapViewer* AddTextButton(const CRect& rect, int commandId, LPCTSTR caption, LPCTSTR tooltip,
                                 std::optional<COLORREF> hoverColour = std::nullopt);
    // A button made by the dialog itself, already created as its child: from now on the dialog
    // owns it like the others. Returns it.
    CBitmapViewer* AddButton(std::unique_ptr<CBitmapViewer> button);
    // The dialog font: "宋体", 14 pixels high, 7 wide, weight 500; made once.
    void CreateDialogFont();
    // Sizes the window to width x height and centres it on the screen.
    void PlaceCentred(int width, int height);

    // Nine-patch and title into `dc` at the client size.
    void PaintSkinFrame(CDC* dc);

    // A press with this wParam (a command id or the mouse-key flags): act on it and return true,
    // or return false to let the press start a drag. The object may be gone when it returns true.
    virtual bool OnButtonCommand(WPARAM commandId);
    // The countdown's length in seconds, 0 for none; OnCountdownEnd makes the time-out's choice,
    // before the dialog closes.
    virtual int CountdownSeconds() const { return 0; }
    virtual void OnCountdownEnd() {}

    void StartDrag();
    void EndDrag();

    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    void OnNcDestroy() override;
    void PostNcDestroy() override;

    CFont m_font;
    std::string m_strTitle;     // painted at (10, 8)
    COLORREF m_labelColour = 0; // of the labels over the skin
    std::string m_strText;      // label 1001
    int m_nCounter = 0;         // countdown ticks
    bool m_bModal = true;       // false once the window is modeless
    CStatic m_label;            // 1001
    CStatic m_secondLabel;      // 1016, where the template has it
    bool m_bDragging = false;
    POINT m_dragFrom{0, 0}; // screen coordinates

private:
    void DestroyButtons();
    std::vector<std::unique_ptr<CBitmapViewer>> m_buttons;
    bool m_bDestructing = false;
};
