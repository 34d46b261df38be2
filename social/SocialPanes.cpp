/*
 * Fills a table of functions that build the chat, information and table panes and add chat lines,
 * then hands it to CMainView as a class-wide setting, so no main view has to exist yet.
 */
#include "social/SocialPanes.h"

#include "social/BaseChatView.h"
#include "social/BaseGameinfoView.h"
#include "social/TableShows.h"
#include "window/MainView.h"

namespace {

template <class View> std::unique_ptr<CWnd> MakeView(CWnd* mainView) {
    auto view = std::make_unique<View>();
    // When the window cannot be made, the unique_ptr destroys the view and the caller gets null.
    if (mainView == nullptr || !view->Create(mainView)) {
        return nullptr;
    }
    return view;
}

} // namespace

void InstallSocialPanes() {
    MainViewPaneMakers makers;
    makers.chatView = MakeView<CBaseChatView>;
    makers.infoView = MakeView<CBaseGameinfoView>;
    // The result is null for a window of another class.
    makers.asChatView = [](CWnd* window) { return dynamic_cast<CBaseChatView*>(window); };
    makers.addLine = [](CBaseChatView* chat, const ChatFontInfo& font, const char* text) {
        chat->GetChatImp().AddLine(&font, text);
    };
    makers.addActionLink = [](CBaseChatView* chat, const ChatActionLink& link) {
        chat->GetChatImp().AddActionLinkLine(&link);
    };
    makers.shows = [](CMainView* mainView,
                      CBaseTool* directory) -> std::unique_ptr<CMainViewShows> {
        return std::make_unique<CTableShows>(mainView, directory);
    };
    CMainView::SetPaneMakers(std::move(makers));
}
