/*
 * Appends multi-line GBK text to the end of a rich edit, and filters its window messages. Text is
 * cut into pieces at newlines, and each insertion relies on the selection left by the one before.
 * Mouse presses and key-downs are posted to the parent, so it handles them after this control's
 * own handling.
 */
#include "window/MyRichEdit.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/DC.h"

#include <string>

void CMyRichEdit::AppendText(LPCTSTR text) {
    if (text == nullptr || GetSafeHwnd() == 0) {
        return;
    }
    // The last line's start index plus its length is the end of the text; an empty selection there
    // makes the first insertion replace nothing.
    const int lastLineStart = LineIndex(GetLineCount() - 1);
    const int end = lastLineStart + LineLength(lastLineStart);
    SetSel(end, end);
    const char* pieceStart = text;
    const char* at = text;
    for (;;) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte == '\0' || byte == '\n') {
            // A CR just before the newline belongs to the line break, which is inserted whole.
            const char* pieceEnd = at;
            // "a\r\n\nb" goes in as "a", break, break, "b"; the start check keeps pieceEnd[-1]
            // inside the current piece.
            if (byte == '\n' && pieceEnd != pieceStart && pieceEnd[-1] == '\r') {
                --pieceEnd;
            }
            if (pieceEnd != pieceStart) {
                ReplaceSel(std::string(pieceStart, pieceEnd).c_str());
            }
            if (byte == '\0') {
                return;
            }
            ReplaceSel("\r\n");
            pieceStart = ++at;
            continue;
        }
        // A trail byte is never read past the terminating zero.
        at += IsGbkLeadByte(byte) && at[1] != '\0' ? 2 : 1;
    }
}

BOOL CMyRichEdit::InsertImage(HBITMAP bitmap, DWORD userValue) {
    if (bitmap == nullptr) {
        return FALSE;
    }
    return InsertPicture(bitmap, userValue);
}

void CMyRichEdit::EnableLinkDetection(bool enable) {
    // The mask bit is only added, so passing false leaves it set.
    SetEventMask(GetEventMask() | ENM_LINK);
    SetAutoURLDetect(enable ? TRUE : FALSE);
}

LRESULT CMyRichEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(&client);
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
            dc->FillSolidRect(&client, RGB(100, 100, 100));
        }
        return TRUE;
    }
    case WM_LBUTTONDOWN:
        if (CWnd* parent = GetParent()) {
            // Flags and position are dropped: the parent gets zeros.
            parent->PostMessage(WM_LBUTTONDOWN, 0, 0);
        }
        break;
    case WM_KEYDOWN:
        if (CWnd* parent = GetParent()) {
            parent->PostMessage(WM_KEYDOWN, wParam, 0);
        }
        if (wParam == VK_RETURN) {
            return 0;
        }
        break;
    default:
        break;
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}
