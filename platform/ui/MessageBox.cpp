/*
 * Passes message boxes to the installed service, or to a fallback that writes the text to stderr
 * and answers at once. The free functions turn null texts into empty strings first, so a service
 * gets valid strings.
 */
#include "platform/ui/MessageBox.h"

#include "platform/base/Gbk.h"

#include <cstdio>

namespace {

class StderrMessageBoxes final : public IMessageBoxService {
public:
    int Show(HWND, const std::string& text, const std::string& caption, UINT type) override {
        std::fprintf(stderr, "[%s] %s\n", GbkToUtf8(caption).c_str(), GbkToUtf8(text).c_str());
        // The mask removes the icon bits, so MB_YESNO with MB_ICONQUESTION (0x0024) is still
        // answered as 0x0004, with IDNO. A set not listed here gets IDOK.
        switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    }
};

StderrMessageBoxes g_stderrMessageBoxes;
IMessageBoxService* g_messageBoxService = nullptr;
std::string g_caption;

} // namespace

void SetMessageBoxService(IMessageBoxService* service) {
    g_messageBoxService = service;
}

IMessageBoxService& GetMessageBoxService() {
    return g_messageBoxService ? *g_messageBoxService : g_stderrMessageBoxes;
}

void SetMessageBoxCaption(const std::string& gbkCaption) {
    g_caption = gbkCaption;
}

int AfxMessageBox(const char* gbkText, UINT type) {
    return GetMessageBoxService().Show(0, gbkText ? gbkText : "", g_caption, type);
}

int MessageBox(HWND owner, const char* gbkText, const char* gbkCaption, UINT type) {
    return GetMessageBoxService().Show(owner, gbkText ? gbkText : "", gbkCaption ? gbkCaption : "",
                                       type);
}
