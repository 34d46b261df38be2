#pragma once
// CMyRichEdit: the rich edit of the captured-pieces window. It appends text line by line, puts
// bitmaps into the text as pictures, erases with a dark grey, and hands the mouse presses and
// keys it gets to its parent as well (Enter goes no further than the parent).

#include "platform/ui/RichEditCtrl.h"

class CMyRichEdit : public CRichEditCtrl {
public:
    // Appends the GBK text at the end, line by line: each "\n", or "\r\n", ends a line and is
    // inserted as one "\r\n". A two-byte character is
    // taken whole, so its trail byte is never taken for a newline; a lead byte just before the
    // terminating zero ends the text. Nothing for nullptr or without a window.
    void AppendText(LPCTSTR text);
    // Puts a copy of the bitmap at the selection as one picture with the user value; the bitmap
    // stays the caller's. FALSE, and nothing inserted, for a null bitmap or one that cannot be
    // copied.
    BOOL InsertImage(HBITMAP bitmap, DWORD userValue);
    // Adds link notifications to the event mask and turns the control's address detection on or
    // off.
    virtual void EnableLinkDetection(bool enable);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
