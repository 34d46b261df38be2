#pragma once
// CFrameWnd: a top-level frame window. The frame gets its defaults in PreCreateWindow (an
// overlapped window with a caption, a sizing frame and the window boxes, the document's name
// added to the title, a sunken client edge), builds its client area in OnCreateClient while
// WM_CREATE runs, and is shown by ActivateFrame. A derived frame changes any of them by
// overriding and calling the base where it wants its part.
//
// The layer draws no non-client area and no menu bar: the caption, the frame and the menu are
// geometry and state that the game code computes with (GetSystemMetrics, WM_NCCALCSIZE), while
// the native window shows only the client area and whatever the window's region keeps.
// Game thread only.

#include "platform/window/Wnd.h"

class CMenu;

// The frame adds the document's name to its title (a style bit of frame windows).
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// What a frame builds its client area from; the game's frames build their own and pass none.
struct CCreateContext {};

class CFrameWnd : public CWnd {
public:
    static constexpr DWORD defaultFrameStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE;

    CFrameWnd() = default;

    // Creates the frame as a top-level window with the title, at the layer's default place and
    // size (a quarter of the screen inset from its top-left corner), not shown. `context` reaches
    // OnCreateClient. FALSE when PreCreateWindow or WM_CREATE refuses.
    BOOL LoadFrame(LPCTSTR title, DWORD style = defaultFrameStyle, CWnd* parent = nullptr,
                   CCreateContext* context = nullptr);

    // Shows the frame with the command (-1: restored when minimised, else shown as it is), puts
    // it on top of the other windows and activates it.
    virtual void ActivateFrame(int command = -1);

    // The menu of the frame's menu bar; not owned. nullptr removes it. FALSE without a window.
    BOOL SetMenu(CMenu* menu);
    CMenu* GetMenu() const { return m_menu; }

protected:
    // Adds WS_EX_CLIENTEDGE. TRUE.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The default creation, then OnCreateClient with the creation's context; -1 when either
    // fails.
    int OnCreate(LPCREATESTRUCT cs) override;
    // Builds what fills the client area. The base builds nothing and returns TRUE.
    virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);

private:
    CMenu* m_menu = nullptr;
};
