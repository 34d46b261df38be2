// The end-to-end smoke program: the real Qt backend on the real clock in whatever display it is
// given. It opens a frameless maximised window with two coloured panes, lets a timer repaint one
// of them a few times, prints "ready" once the screen shows the final colours and then waits for
// the check to take its screenshot; it ends itself after 30 seconds at the latest, or at once
// when standard input closes.

#include "platform/qt/QtApplication.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/Wnd.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

namespace {

class Pane : public CWnd {
public:
    std::uint32_t colour = 0;

protected:
    void OnPaint() override {
        PAINTSTRUCT paint;
        BeginPaint(m_hWnd, &paint);
        const PaintSurface surface = GetWindowPaintSurface(m_hWnd);
        for (int y = paint.rcPaint.top; y < paint.rcPaint.bottom; ++y) {
            for (int x = paint.rcPaint.left; x < paint.rcPaint.right; ++x) {
                surface.At(x, y) = colour;
            }
        }
        EndPaint(m_hWnd, &paint);
    }
};

class Frame : public Pane {
public:
    Pane left, right;
    int ticks = 0;

protected:
    int OnCreate(LPCREATESTRUCT) override {
        colour = 0xFF203040;
        left.colour = 0xFFE02020;
        right.colour = 0xFF20C020;
        left.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(100, 200, 400, 400), this, 1);
        right.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(600, 200, 800, 500), this, 2);
        SetTimer(1, 100);
        SetTimer(2, 30000);
        return 0;
    }
    void OnTimer(UINT_PTR id) override {
        if (id == 2) {
            DestroyWindow();
            return;
        }
        ++ticks;
        right.colour = ticks % 2 == 0 ? 0xFF20C020 : 0xFF2020E0;
        right.Invalidate(FALSE);
        if (ticks == 5) {
            KillTimer(1);
            right.UpdateWindow();
            // The layer has painted; "ready" waits until the X server holds the picture too:
            // Qt paints and flushes each window now, and the round trip of sync() returns once
            // the server has carried out those requests, so a screenshot taken next shows them.
            for (QWidget* window : QApplication::topLevelWidgets())
                window->repaint();
            QGuiApplication::sync();
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
};

class SmokeApp : public CWinApp {
public:
    Frame frame;
    BOOL InitInstance() override {
        if (!frame.CreateEx(0, nullptr, "junqi smoke", WS_POPUP, CRect(0, 0, 300, 200), nullptr,
                            0)) {
            return FALSE;
        }
        m_pMainWnd = &frame;
        frame.ShowWindow(SW_SHOWMAXIMIZED);
        return TRUE;
    }
};

SmokeApp theApp;

} // namespace

int main(int argc, char** argv) {
    return RunQtApplication(argc, argv);
}
