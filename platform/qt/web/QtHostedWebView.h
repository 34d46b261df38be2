#pragma once
// The Qt web view (HostedKind::WebView): a QWebEngineView over its window's client area. It lives
// in a library of its own, so only the program and the web-view tests link QtWebEngine; they
// register it with RegisterQtWebView before the first window is made (RunQtApplication takes it
// as an extra service).
//
// The engine is slow to start, so the view does not start it with the control: its widget is made
// once the top-level window has been painted for the first time, and a Navigate that comes
// earlier waits for it. Until then, and for good when the engine cannot start (its helper process
// is missing) or its renderer process dies, the control has no widget: what the window paints
// shows, and the control reports HostedEngineStopped. The default profile keeps nothing on disk.
// Running as root, Chromium's sandbox cannot start, so "--no-sandbox" joins
// QTWEBENGINE_CHROMIUM_FLAGS then (other flags given there, such as "--disable-gpu", are kept).
//
// The QApplication must have been made with Qt::AA_ShareOpenGLContexts set (RunQtApplication and
// the Qt test harness set it).

class QtWindowBackend;

void RegisterQtWebView(QtWindowBackend& backend);
