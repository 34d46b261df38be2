/*
 * Builds a font record, preset for alerts and copied from the caller's bytes for adverts, and
 * hands it with the text to the chat pane.
 */
#include "social/ChatLines.h"

#include "social/BaseChatView.h"
#include "window/MainView.h"

#include <cstring>

void WriteAlertLine(CMainView& view, const std::string& gbkText) {
    CBaseChatView* chat = view.GetChatView();
    if (chat == nullptr) {
        return;
    }
    ChatFontInfo font;
    InitChatFontInfo(font);
    font.colour = 255;
    font.styles[0] = 1;
    font.styles[1] = 1;
    chat->GetChatImp().AddLine(&font, gbkText.c_str());
}

void WriteAdvertLine(CMainView& view, const std::array<std::uint8_t, 44>& display,
                     const std::string& gbkLink, const std::string& gbkText) {
    CBaseChatView* chat = view.GetChatView();
    if (chat == nullptr) {
        return;
    }
    ChatFontInfo font;
    static_assert(sizeof font == sizeof display);
    std::memcpy(&font, display.data(), sizeof font);
    // The copied bytes may fill the face to its end, so the last one is forced to zero before the
    // control reads it as a string.
    font.face[sizeof font.face - 1] = '\0';
    chat->GetChatImp().AddLinkLine(&font, gbkLink.c_str(), gbkText.c_str());
}
