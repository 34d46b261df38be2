#pragma once
// CToolTipCtrl: the tooltip control. Its window is a top-level pop-up of class
// "tooltips_class32" that never takes the activation. Tools are windows, named by their handle;
// the owner passes the mouse messages of a tool through RelayEvent. The pointer resting over a
// tool for the initial delay (500 ms, on the layer's clock) shows the tool's text below the
// pointer; a click on the tool, the pointer leaving it or the end of the show time (5 s) hides
// it, and after a click or the time-out the tip stays away until the pointer has left the tool.
// A disabled tool window shows its tip like any other.
//
// The tip carries its text as its window text. Its inside is a hosted tooltip box
// (platform/window/HostedToolTip.h) that draws the text and measures it; the window is sized to
// fit. On a backend without that kind the window stays a plain box, 7 pixels per byte wide.

#include "platform/window/Wnd.h"

#include <string>
#include <vector>

// Tooltip styles.
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

class CToolTipCtrl : public CWnd {
public:
    // The pop-up, hidden, owned by `parent` (the application's main window for nullptr).
    BOOL Create(CWnd* parent, DWORD style = 0);
    // Adds `window` as a tool with `gbkText` (nullptr: empty); a window added again keeps the
    // newest text. FALSE without a tip window or tool window.
    BOOL AddTool(CWnd* window, LPCTSTR gbkText);
    void UpdateTipText(LPCTSTR gbkText, CWnd* window);
    // Offers a mouse message of a tool (or of any window) to the tip; other messages are
    // ignored. The message is only read.
    void RelayEvent(MSG* message);
    // Hides the tip now.
    void Pop();
    // Shows the tip of the tool under the pointer now, if there is one.
    void Popup();

    // Timing on the layer's clock.
    static constexpr UINT initialDelayMs = 500;
    static constexpr UINT showTimeMs = 5000;

protected:
    void OnTimer(UINT_PTR id) override;

private:
    struct Tool {
        HWND window;
        std::string text;
    };
    Tool* FindTool(HWND window);
    void Show();
    // Puts `text` into the window and its box and sizes the window to it at `topLeft`.
    void Place(const std::string& text, POINT topLeft, UINT flags);
    void Arm(HWND tool);
    void Forget(); // hidden, no tool under watch

    std::vector<Tool> m_tools;
    HWND m_current = 0;        // the tool the pointer rests on
    bool m_suppressed = false; // clicked or timed out: no tip until the pointer leaves
};
