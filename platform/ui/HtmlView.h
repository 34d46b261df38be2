#pragma once
// CHtmlView: a view whose client area is a web browser (a hosted web view, platform/window/
// HostedWebView.h). The browser follows the view's client area whenever the view is moved or
// sized, so it always fills the view; the view's own WM_SIZE handling is CWnd's.
//
// The browser is the backend's: QtWebEngine in the program (platform/qt/web), a recording double
// in headless tests. Where the backend has none, or the browser cannot start or its renderer dies,
// the view stays an empty window, says so in one debug line, and everything else goes on. Pages
// load asynchronously; the view writes one debug line when a page has loaded or failed.

#include "platform/window/HostedWebView.h"
#include "platform/window/Wnd.h"

class CHtmlView : public CWnd {
public:
    // A child view of `parent` (WS_CHILD is added); a null class name or title is allowed.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, void* context = nullptr) override;
    // Loads the GBK address into the browser. Only plain navigation is offered: flags, a target
    // frame, extra headers and posted data are not supported and must be absent. Before the view
    // exists, or without a browser, nothing loads (one debug line).
    void Navigate(LPCTSTR url, DWORD flags = 0, LPCTSTR targetFrameName = nullptr,
                  LPCTSTR headers = nullptr, LPVOID postData = nullptr, DWORD postDataLength = 0);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedWebView* Browser() const;
    void OnBrowserReport(int code);
};
