/*
 * Runs an edit control as a layer window around a hosted text field. The limit methods send
 * messages to the window, and DefWindowProc carries them out on the hosted edit. Reports from the
 * hosted edit travel the other way, through NotifyParent to the parent as WM_COMMAND. The limit is
 * also kept in the window, so it holds with or without a hosted edit; text queries without one
 * fall through to CWnd.
 */
#include "platform/ui/Edit.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/GdiObjects.h"

#include <string>

namespace {

// The largest limit, as the system gives for a limit of 0.
constexpr UINT largestLimit = 0x7FFFFFFE;

} // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("EDIT", "", style | WS_CHILD, rect, parent, id);
}

void CEdit::LimitText(int bytes) {
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(bytes));
}

void CEdit::SetLimitText(UINT bytes) {
    SendMessage(EM_SETLIMITTEXT, bytes);
}

UINT CEdit::GetLimitText() const {
    // SendMessage is not const, hence the cast; the handler below only reads m_limit.
    return const_cast<CEdit*>(this)->SendMessage(EM_GETLIMITTEXT);
}

// Null both when there is no hosted control and when it is of another kind, so callers test the
// result before use.
IHostedEdit* CEdit::Hosted() const {
    return dynamic_cast<IHostedEdit*>(GetHostedControl());
}

void CEdit::NotifyParent(WORD code) {
    // The handle is copied before the send, so the message's arguments do not depend on what the
    // parent's handler does to this window. A window without a parent notifies nobody.
    const HWND self = m_hWnd;
    if (CWnd* parent = GetParent()) {
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), code),
                            static_cast<LPARAM>(self));
    }
}

LRESULT CEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        // By handle: the object that subclasses the window later hears of the changes.
        const HWND self = m_hWnd;
        if (auto* edit =
                dynamic_cast<IHostedEdit*>(CreateHostedControl(HostedKind::Edit, [self](int code) {
                    auto* window = dynamic_cast<CEdit*>(CWnd::FromHandle(self));
                    // The window is looked up anew at each report; when the handle no longer leads
                    // to a CEdit, the report is dropped.
                    if (window == nullptr) {
                        return;
                    }
                    if (code == HostedTextChanged) {
                        window->NotifyParent(EN_CHANGE);
                    } else if (code == HostedScrolled) {
                        window->NotifyParent(EN_VSCROLL);
                    }
                }))) {
            // Hands over the current limit, which may have been changed from its default before
            // the hosted edit existed.
            edit->SetLimit(m_limit);
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case WM_SETTEXT: {
        // A null pointer sets an empty text.
        const std::string text = lParam != 0 ? reinterpret_cast<const char*>(lParam) : "";
        if (IHostedEdit* edit = Hosted()) {
            edit->SetText(text);
        }
        const LRESULT result = CWnd::DefWindowProc(message, wParam, lParam);
        // Sent last, so a parent that reads the text back in its EN_CHANGE handler gets the new
        // one.
        NotifyParent(EN_CHANGE);
        return result;
    }
    case WM_GETTEXTLENGTH:
        if (IHostedEdit* edit = Hosted()) {
            return static_cast<LRESULT>(edit->Text().size());
        }
        break;
    case WM_GETTEXT:
        if (IHostedEdit* edit = Hosted()) {
            // Without a buffer nothing is copied and the length returned is 0.
            if (lParam == 0) {
                return 0;
            }
            const std::string text = edit->Text();
            // wParam is the size of the caller's buffer and bounds the copy.
            return static_cast<LRESULT>(CopyBounded(reinterpret_cast<char*>(lParam),
                                                    static_cast<std::size_t>(wParam), text.c_str(),
                                                    text.size()));
        }
        break;
    case EM_LIMITTEXT:
        // Serves LimitText and SetLimitText alike, as both message names have one value. The limit
        // is stored first, so it survives when there is no hosted edit yet.
        m_limit = wParam == 0 ? largestLimit : static_cast<UINT>(wParam);
        if (IHostedEdit* edit = Hosted()) {
            edit->SetLimit(m_limit);
        }
        return 0;
    case WM_SETFONT:
        if (IHostedEdit* edit = Hosted()) {
            const auto font = reinterpret_cast<HFONT>(wParam);
            // A null font leaves the hosted edit's font as it was; CWnd still gets the message
            // below.
            if (font != nullptr) {
                const FontDescription& description = font->description;
                // The cast drops any fraction of the height: 13.5 becomes 13.
                edit->SetFont(HostedListFont{description.face, static_cast<int>(description.height),
                                             description.width, description.weight});
            }
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(m_limit);
    case WM_LBUTTONDOWN:
        // A click where the control itself does not take it (a headless double) still focuses.
        SetFocus();
        return 0;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
