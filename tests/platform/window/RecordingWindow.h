/*
 * Each message goes into the log, then to the test's hook, then to the default handling. Painting,
 * erasing and destruction can be varied through the public fields. The log is the window's own
 * unless one is passed in; a shared log must outlive the windows that write to it.
 */
#pragma once
// A window that records what reaches it, for the window-system tests.

#include "platform/window/PaintSurface.h"
#include "platform/window/Wnd.h"

#include <functional>
#include <string>
#include <vector>

struct Received {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class RecordingWindow : public CWnd {
public:
    // Shared by several windows so that the order across them shows.
    explicit RecordingWindow(std::vector<Received>* log = nullptr) : m_log(log ? log : &m_own) {}

    std::vector<Received>& Log() { return *m_log; }
    std::vector<UINT> Messages(UINT filter = 0) const {
        std::vector<UINT> result;
        for (const Received& r : *m_log) {
            if (filter == 0 || r.message == filter) {
                result.push_back(r.message);
            }
        }
        return result;
    }
    // Counts just the entries carrying this window's current handle, whereas Messages() takes in
    // all windows that share the log.
    int Count(UINT message) const {
        int n = 0;
        for (const Received& r : *m_log) {
            n += r.window == m_hWnd && r.message == message;
        }
        return n;
    }

    // Per-message behaviour a test can set.
    std::function<void(UINT, WPARAM, LPARAM)> onMessage;
    std::function<void()> onPaint;
    std::uint32_t fill = 0; // a colour the default paint fills the update area with
    bool deleteOnDestroy = false;
    BOOL eraseResult = -1; // -1: default erase
    std::string name;

    HWND hwndAtDestroy = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Recorded before anything runs, so messages sent while handling this one land after it.
        m_log->push_back({m_hWnd, message, wParam, lParam});
        if (onMessage) {
            onMessage(message, wParam, lParam);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnPaint() override {
        PAINTSTRUCT paint;
        BeginPaint(m_hWnd, &paint);
        // The fill writes straight to the surface, right and bottom edges excluded; onPaint comes
        // after it and so draws on top. A fill of 0 means none.
        if (fill != 0) {
            const PaintSurface surface = GetWindowPaintSurface(m_hWnd);
            for (int y = paint.rcPaint.top; y < paint.rcPaint.bottom; ++y) {
                for (int x = paint.rcPaint.left; x < paint.rcPaint.right; ++x) {
                    surface.At(x, y) = fill;
                }
            }
        }
        if (onPaint) {
            onPaint();
        }
        EndPaint(m_hWnd, &paint);
    }
    BOOL OnEraseBkgnd(CDC* dc) override {
        return eraseResult == -1 ? CWnd::OnEraseBkgnd(dc) : eraseResult;
    }
    void PostNcDestroy() override {
        // With the flag set the object must have come from new, and no member may be touched after
        // the delete.
        if (deleteOnDestroy) {
            delete this;
        }
    }

private:
    std::vector<Received> m_own;
    std::vector<Received>* m_log;
};

// Takes a size, not a far corner: Rect(10, 10, 5, 5) ends at (15, 15).
inline CRect Rect(int left, int top, int width, int height) {
    return CRect(left, top, left + width, top + height);
}
