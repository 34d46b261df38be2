#pragma once
// CWebView: the advert pane of the main view, a web view showing the hall's advert page for this
// game type, subtype and room. The main view creates it as a child with no class name or title,
// WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, an empty rectangle and id 12234,
// and places it at the skin's advert rectangle. The view navigates once, by itself, as its
// window is created (AdvertAddress then); the page is never reloaded, and an advert address the
// hall gives later changes nothing. The page is the browser's business: the game neither hears
// from it nor talks to it.

#include "platform/ui/HtmlView.h"

#include <string>

// The advert page used when the hall gives none.
inline constexpr const char* kDefaultAdvertAddress = "about:blank";

class CWebView : public CHtmlView {
public:
    // The advert page's address: GameAdvUrl (app/HostSettings.h) followed by
    // "?type=%d&subtype=%d&roomid=%d" of GameType, SubType and RoomId (model/SharedWords.h), the
    // query appended whatever the address already holds. An empty GameAdvUrl is first set to
    // kDefaultAdvertAddress (at most 99 bytes of it, terminated). The address is never cut.
    static std::string AdvertAddress();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};
