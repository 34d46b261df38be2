/*
 * Puts the window calls of a rich edit onto the text model of a hosted control. Each call looks
 * the control up through Hosted() and, when there is none, falls back to a neutral answer or does
 * nothing. Whatever changes the text or the selection edits the model first and then calls
 * ModelChanged. DefWindowProc creates the hosted control on WM_CREATE and serves the text, font
 * and read-only messages, so some public methods just send a message and let it do the work.
 */
#include "platform/ui/RichEditCtrl.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/window/HostedEdit.h"

#include <string>

BOOL CRichEditCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("RICHEDIT", "", style | WS_CHILD, rect, parent, id);
}

// The cast gives nullptr both when nothing is hosted yet and when the hosted control is not a rich
// text, so callers need just one check.
IHostedRichText* CRichEditCtrl::Hosted() const {
    return dynamic_cast<IHostedRichText*>(GetHostedControl());
}

// The address of the hosted control's own model, not a copy: later edits show through it, and it
// must not be kept beyond the control.
const RichTextModel* CRichEditCtrl::Content() const {
    IHostedRichText* text = Hosted();
    return text != nullptr ? &text->Model() : nullptr;
}

void CRichEditCtrl::SetSel(long start, long end) {
    if (IHostedRichText* text = Hosted()) {
        text->Model().SetSelection(start, end);
        text->ModelChanged();
    }
}

void CRichEditCtrl::GetSel(long& start, long& end) const {
    // Set before the lookup so that the caller gets an empty selection at 0, not unset values,
    // when there is no control.
    start = end = 0;
    if (IHostedRichText* text = Hosted()) {
        start = static_cast<long>(text->Model().SelectionStart());
        end = static_cast<long>(text->Model().SelectionEnd());
    }
}

void CRichEditCtrl::ReplaceSel(LPCTSTR text, BOOL) {
    if (IHostedRichText* control = Hosted()) {
        // Null text counts as empty, which deletes the selection.
        control->Model().ReplaceSelection(text != nullptr ? text : "");
        control->ModelChanged();
    }
}

int CRichEditCtrl::GetLineCount() const {
    IHostedRichText* text = Hosted();
    return text != nullptr ? text->Model().LineCount() : 0;
}

int CRichEditCtrl::LineIndex(int line) const {
    IHostedRichText* text = Hosted();
    if (text == nullptr) {
        return -1;
    }
    const RichTextModel& model = text->Model();
    // Any negative line means the caret's line, not just -1. With lines starting at 0, 5 and 9 and
    // the caret at 7, the loop keeps 5, stops at 9 and returns 5.
    if (line < 0) {
        // The caret's line: the last line that starts at or before the caret.
        const auto caret = static_cast<long>(model.SelectionEnd());
        long start = 0;
        for (int at = 1; at < model.LineCount(); ++at) {
            const long index = model.LineIndex(at);
            if (index > caret) {
                break;
            }
            start = index;
        }
        return static_cast<int>(start);
    }
    return static_cast<int>(model.LineIndex(line));
}

int CRichEditCtrl::LineLength(int position) const {
    IHostedRichText* text = Hosted();
    if (text == nullptr) {
        return -1;
    }
    // The caret is taken as the end of the selection, as in LineIndex.
    const long at = position < 0 ? static_cast<long>(text->Model().SelectionEnd()) : position;
    return static_cast<int>(text->Model().LineLength(at));
}

// Counts the bytes of the window text, not positions: a two-byte GBK character followed by a line
// break is 4 here but two positions for SetSel. The cast is needed because SendMessage is not
// const.
long CRichEditCtrl::GetTextLength() const {
    return static_cast<long>(const_cast<CRichEditCtrl*>(this)->SendMessage(WM_GETTEXTLENGTH));
}

// The EM_SETREADONLY handler does the work; its answer is FALSE when there is no control.
BOOL CRichEditCtrl::SetReadOnly(BOOL readOnly) {
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
}

DWORD CRichEditCtrl::SetEventMask(DWORD mask) {
    const DWORD old = m_eventMask;
    m_eventMask = mask;
    return old;
}

BOOL CRichEditCtrl::SetAutoURLDetect(BOOL enable) {
    m_autoUrlDetect = enable;
    return 0;
}

BOOL CRichEditCtrl::InsertPicture(HBITMAP bitmap, std::uintptr_t userValue) {
    IHostedRichText* text = Hosted();
    // The order matters: the handle is tested before its surface pointer, and the pointer before
    // the surface is asked whether it is valid.
    if (text == nullptr || bitmap == nullptr || !bitmap->surface || !bitmap->surface->IsValid()) {
        return FALSE;
    }
    const PixelSurface& surface = *bitmap->surface;
    RichTextPicture picture;
    picture.width = surface.Width();
    picture.height = surface.Height();
    picture.userValue = userValue;
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) *
                           static_cast<std::size_t>(picture.height));
    // Row by row, so pixel (x, y) lands at index y * width + x.
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const COLORREF colour = surface.ColourAt(x, y);
            // COLORREF keeps red in the low byte, while the picture wants alpha, red, green, blue
            // from the top. RGB(255, 128, 0) is 0x000080FF and becomes 0xFFFF8000, with alpha
            // always opaque.
            picture.pixels.push_back(0xFF000000u | (std::uint32_t{GetRValue(colour)} << 16) |
                                     (std::uint32_t{GetGValue(colour)} << 8) |
                                     std::uint32_t{GetBValue(colour)});
        }
    }
    if (!text->Model().InsertPicture(std::move(picture))) {
        return FALSE;
    }
    text->ModelChanged();
    return TRUE;
}

// Keeps the pointer, not a copy, so the font must outlive its use here. It is stored before the
// base call so that a WM_SETFONT carrying the same handle finds it and leaves m_font alone.
void CRichEditCtrl::SetFont(CFont* font, BOOL redraw) {
    m_font = font;
    CWnd::SetFont(font, redraw);
}

// Needs both the control and a font and quietly does nothing until both exist. WM_CREATE and
// WM_SETFONT each call it, so either may come first.
void CRichEditCtrl::ApplyFont() {
    IHostedRichText* text = Hosted();
    if (text == nullptr || m_font == nullptr || m_font->Description() == nullptr) {
        return;
    }
    const FontDescription& description = *m_font->Description();
    text->SetFont(HostedListFont{description.face, static_cast<int>(description.height),
                                 description.width, description.weight});
}

LRESULT CRichEditCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        auto* text =
            dynamic_cast<IHostedRichText*>(CreateHostedControl(HostedKind::RichText, [](int) {}));
        if (text == nullptr) {
            // Makes the creation fail, as a rich edit without its hosted control could show
            // nothing.
            return -1;
        }
        text->Model().SetReadOnly((GetStyle() & ES_READONLY) != 0);
        ApplyFont();
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
    case WM_SETFONT: {
        const auto handle = reinterpret_cast<HFONT>(wParam);
        // A handle other than the one of the kept font replaces it; a null handle clears m_font,
        // and ApplyFont then leaves the control's font as it is.
        if (m_font == nullptr || static_cast<HFONT>(*m_font) != handle) {
            m_font = handle != nullptr ? CFont::FromHandle(handle) : nullptr;
        }
        ApplyFont();
        break;
    }
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(&client);
        if (CDC* dc = CDC::FromHandle(reinterpret_cast<HDC>(wParam))) {
            dc->FillSolidRect(&client, RGB(255, 255, 255));
        }
        return 1;
    }
    case WM_SETTEXT:
        if (IHostedRichText* text = Hosted()) {
            // Selects everything, so the replacement below swaps the whole content. The message
            // then goes on to the base class as well.
            text->Model().SetSelection(0, -1);
            text->Model().ReplaceSelection(lParam != 0 ? reinterpret_cast<const char*>(lParam)
                                                       : "");
            text->ModelChanged();
        }
        break;
    case WM_GETTEXTLENGTH:
        if (IHostedRichText* text = Hosted()) {
            return static_cast<LRESULT>(text->Model().Text().size());
        }
        break;
    case WM_GETTEXT:
        if (IHostedRichText* text = Hosted()) {
            if (lParam == 0) {
                return 0;
            }
            // Text() returns the content by value or reference; the named string keeps the bytes
            // in place while they are copied, with wParam as the bound.
            const std::string content = text->Model().Text();
            return static_cast<LRESULT>(CopyBounded(reinterpret_cast<char*>(lParam),
                                                    static_cast<std::size_t>(wParam),
                                                    content.c_str(), content.size()));
        }
        break;
    case EM_SETREADONLY:
        if (IHostedRichText* text = Hosted()) {
            // The model's flag and the window style change together, so that GetStyle keeps
            // agreeing with what the control does.
            text->Model().SetReadOnly(wParam != 0);
            if (wParam != 0) {
                ModifyStyle(0, ES_READONLY);
            } else {
                ModifyStyle(ES_READONLY, 0);
            }
            return TRUE;
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        // A click where the control itself does not take it (a headless double) still focuses.
        SetFocus();
        return 0;
    default:
        break;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
