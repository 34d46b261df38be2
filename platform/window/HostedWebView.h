#pragma once
// The hosted web view (HostedKind::WebView): a web browser filling its window's client area, the
// inside of CHtmlView (platform/ui/HtmlView.h). Addresses are GBK, as the game code holds them.
// The page and the game share nothing: no script of the page reaches the game, and what the user
// does inside the page (clicks, links, keys) is the browser's own business.
//
// What the browser reports comes through ReportHostedNotification with the codes below; the
// address it reports is then Address().

#include "platform/window/HostedControl.h"

#include <string>

enum HostedWebNotification : int {
    HostedPageLoaded = 0x100, // the page at Address() finished loading
    HostedPageFailed,         // the page at Address() could not be loaded
    HostedEngineStopped,      // the browser could not start or its renderer died: the view is empty
};

class IHostedWebView : public IHostedControl {
public:
    // Starts loading the address. A backend whose browser is not made yet keeps the address and
    // loads it once the browser exists; a later call replaces a kept one.
    virtual void Navigate(const std::string& gbkAddress) = 0;
    // The address of the page last reported loaded or failed; empty before the first report.
    virtual std::string Address() const = 0;
};
