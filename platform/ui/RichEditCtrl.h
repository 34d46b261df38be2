#pragma once
// CRichEditCtrl: the rich edit control ("RICHEDIT" in dialog templates). Its window is an
// ordinary child window of the layer whose client area holds a hosted rich text
// (platform/window/HostedRichText.h): GBK text with pictures, drawn by the backend over what the
// window paints (white unless a derived class erases otherwise).
//
// Positions count characters: a GBK character, a line break and a picture each count one; the
// window text reads a break as "\r\n" and a picture as a blank. ES_READONLY in the style (or
// SetReadOnly) keeps the user from changing the text; the program's own calls change it still.
// The user cannot type into the control in this layer: every rich text of the program is
// read-only to the user. Keys the control leaves to the layer (Enter, Escape, Tab) reach the
// window as WM_KEYDOWN.
//
// Pictures: InsertPicture puts a copy of a bitmap's pixels into the text as one picture, with a
// user value kept beside it; the caller keeps the bitmap. It stands where the system inserts a
// static picture object through the control's object interface.
//
// Creation fails (Create gives FALSE) when the backend has no rich text control.

#include "platform/gdi/GdiObjects.h"
#include "platform/window/HostedRichText.h"
#include "platform/window/Wnd.h"

#include <cstdint>

// Rich edit messages.
constexpr UINT EM_SETREADONLY = 0x00CF;
// Event mask bits.
constexpr DWORD ENM_LINK = 0x04000000;

class CFont;

class CRichEditCtrl : public CWnd {
public:
    // A child rich edit (WS_CHILD is added) of `parent` with the ES_ and WS_ styles given.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The selection (start, end): a start of -1 selects nothing at the end, an end of -1
    // reaches the end; both are kept within the text.
    void SetSel(long start, long end);
    void GetSel(long& start, long& end) const;
    // Replaces the selection with the GBK text and puts the caret after it; `canUndo` changes
    // nothing (the control keeps no undo).
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);
    int GetLineCount() const;
    // The position of a line's first character (line -1: the caret's line); -1 past the last.
    int LineIndex(int line = -1) const;
    // The length of the line that holds the position (-1: the caret's line), its break not
    // counted; -1 for a position past the text.
    int LineLength(int position = -1) const;
    long GetTextLength() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // The notifications asked for; kept, as the control raises none of them yet.
    DWORD SetEventMask(DWORD mask);
    DWORD GetEventMask() const { return m_eventMask; }
    // Whether the control would mark addresses as links; kept (0 returned), as the control
    // marks none yet.
    BOOL SetAutoURLDetect(BOOL enable = TRUE);
    BOOL GetAutoURLDetect() const { return m_autoUrlDetect; }

    // Inserts a copy of the bitmap at the selection, as one picture, with the user value.
    // FALSE, and nothing inserted, for a null or empty bitmap or without a control.
    BOOL InsertPicture(HBITMAP bitmap, std::uintptr_t userValue);

    // The content as the control shows it; nullptr without a control.
    const RichTextModel* Content() const;

    void SetFont(CFont* font, BOOL redraw = TRUE);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedRichText* Hosted() const;
    void ApplyFont();
    CFont* m_font = nullptr;
    DWORD m_eventMask = 0;
    BOOL m_autoUrlDetect = FALSE;
};
