/*
 * Runs a list control as a layer window around a hosted list view. Item and column calls go
 * straight to the hosted list, which holds the data, so they need the window to exist first; the
 * font is remembered here and applied once there is a list. Without a hosted list, insertions give
 * -1 and counts give 0.
 */
#include "platform/ui/ListCtrl.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/Font.h"

#include <string>

namespace {

// Turns a null text into an empty one, as std::string must not be built from null.
std::string TextOf(LPCSTR text) {
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("SysListView32", "", style | WS_CHILD, rect, parent, id);
}

// Null before WM_CREATE has made the list, or when the hosted control is of another kind.
IHostedListView* CListCtrl::Hosted() const {
    return dynamic_cast<IHostedListView*>(GetHostedControl());
}

int CListCtrl::InsertColumn(int column, LPCSTR heading, int format, int width, int) {
    IHostedListView* list = Hosted();
    return list != nullptr ? list->InsertColumn(column, TextOf(heading), format, width) : -1;
}

int CListCtrl::InsertItem(int item, LPCSTR text) {
    IHostedListView* list = Hosted();
    return list != nullptr ? list->InsertItem(item, TextOf(text)) : -1;
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text) {
    IHostedListView* list = Hosted();
    return list != nullptr && list->SetItemText(item, subItem, TextOf(text)) ? TRUE : FALSE;
}

int CListCtrl::GetItemCount() const {
    IHostedListView* list = Hosted();
    return list != nullptr ? list->Table().ItemCount() : 0;
}

int CListCtrl::GetItemText(int item, int subItem, LPSTR buffer, int length) const {
    // Without room for even the terminator nothing is written.
    if (buffer == nullptr || length <= 0) {
        return 0;
    }
    IHostedListView* list = Hosted();
    const std::string text = list != nullptr ? list->Table().ItemText(item, subItem) : "";
    // One byte is kept back for the terminator, and the cut falls between characters: with length
    // 4, a text of two two-byte characters keeps 2 bytes, not 3.
    const std::size_t kept = GbkWholeCharacterPrefix(text, static_cast<std::size_t>(length) - 1);
    return static_cast<int>(
        CopyBounded(buffer, static_cast<std::size_t>(length), text.c_str(), kept));
}

void CListCtrl::SetFont(CFont* font, BOOL redraw) {
    // Stored before the base call, so a WM_SETFONT with the same handle keeps the caller's own
    // CFont object. The font is not owned and must outlive its use here.
    m_font = font;
    CWnd::SetFont(font, redraw);
}

CFont* CListCtrl::GetFont() const {
    return m_font != nullptr ? m_font : CWnd::GetFont();
}

// Called on WM_CREATE and on WM_SETFONT, as the font may be set before or after the list is made;
// it does nothing until both are there.
void CListCtrl::ApplyFont() {
    IHostedListView* list = Hosted();
    if (list == nullptr || m_font == nullptr || m_font->Description() == nullptr) {
        return;
    }
    const FontDescription& description = *m_font->Description();
    list->SetFont(HostedListFont{description.face, static_cast<int>(description.height),
                                 description.width, description.weight});
}

LRESULT CListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // The list's reports are ignored. The list must be made before ApplyFont, which would
        // otherwise find none.
        CreateHostedControl(HostedKind::ListView, [](int) {});
        ApplyFont();
        break;
    case WM_SETFONT: {
        const auto handle = reinterpret_cast<HFONT>(wParam);
        // A different handle means the font came by message and not through SetFont, so the object
        // is looked up from the handle; a null handle forgets the font, and the hosted list keeps
        // its last one.
        if (m_font == nullptr || static_cast<HFONT>(*m_font) != handle) {
            m_font = handle != nullptr ? CFont::FromHandle(handle) : nullptr;
        }
        ApplyFont();
        break;
    }
    case WM_LBUTTONDOWN:
        // A click where the control itself does not take it (a headless double) still focuses.
        SetFocus();
        // The click ends here and does not reach CWnd.
        return 0;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
