/*
 * Hosts a web browser in a child window and traces how its pages load. WM_CREATE asks for the
 * browser, Navigate passes addresses to it, and its reports come back through OnBrowserReport. A
 * missing browser is no error: each use looks it up again and copes with null.
 */
#include "platform/ui/HtmlView.h"

#include "platform/base/Check.h"
#include "platform/base/DebugOutput.h"

#include <string>

BOOL CHtmlView::Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id, void* context) {
    return CWnd::Create(className ? className : "HtmlView", windowName ? windowName : "",
                        style | WS_CHILD, rect, parent, id, context);
}

void CHtmlView::Navigate(LPCTSTR url, DWORD flags, LPCTSTR targetFrameName, LPCTSTR headers,
                         LPVOID postData, DWORD postDataLength) {
    // Checks that the caller asked for plain navigation, since only the address is passed on.
    JUNQI_CHECK(flags == 0 && targetFrameName == nullptr && headers == nullptr &&
                postData == nullptr && postDataLength == 0);
    if (url == nullptr) {
        return;
    }
    IHostedWebView* browser = Browser();
    if (browser == nullptr) {
        DebugTrace("CHtmlView %u: no web browser, \"%s\" is not shown", m_hWnd, url);
        return;
    }
    browser->Navigate(url);
}

IHostedWebView* CHtmlView::Browser() const {
    return dynamic_cast<IHostedWebView*>(GetHostedControl());
}

void CHtmlView::OnBrowserReport(int code) {
    IHostedWebView* browser = Browser();
    // The browser may be missing when a report comes; the address is then empty and the trace is
    // still written.
    const std::string address = browser != nullptr ? browser->Address() : std::string();
    switch (code) {
    case HostedPageLoaded:
        DebugTrace("CHtmlView %u: loaded \"%s\"", m_hWnd, address.c_str());
        break;
    case HostedPageFailed:
        DebugTrace("CHtmlView %u: could not load \"%s\"", m_hWnd, address.c_str());
        break;
    case HostedEngineStopped:
        DebugTrace("CHtmlView %u: the web browser stopped, the view stays empty", m_hWnd);
        break;
    default:
        break;
    }
}

LRESULT CHtmlView::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // The callback holds a plain pointer to this view, so the view must outlive the reports.
        // The result is not tested: creation goes on without a browser, and Navigate finds that
        // out later.
        CreateHostedControl(HostedKind::WebView, [this](int code) { OnBrowserReport(code); });
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
