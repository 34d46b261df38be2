#pragma once
// CVRoomImp: the common base of the pane implementations (board pane, button-bar pane, chat pane,
// person-list pane). The view that owns a pane creates it with Create (parent, owner), sets it up
// with Init where the pane needs it and places it with Move on every resize. Destroying the
// object destroys its window.

#include "platform/window/Wnd.h"

class CVRoomImp : public CWnd {
public:
    CVRoomImp() = default;
    ~CVRoomImp() override;

    // Sets the pane up after Create.
    virtual void Init() = 0;
    // Applies the colour settings again.
    virtual void ApplyConfig() = 0;
    // Keeps both windows (m_pParentWnd, m_pOwnerWnd) and creates the pane's inner child window or
    // hosted control; FALSE when that fails.
    virtual BOOL Create(CWnd* parent, CWnd* owner) = 0;
    // Places the pane's inner window, in the parent's client coordinates.
    virtual void Move(int x, int y, int width, int height) = 0;

    // The class library's creation of the pane's own window stays reachable.
    using CWnd::Create;

protected:
    CWnd* m_pParentWnd = nullptr;
    CWnd* m_pOwnerWnd = nullptr;
};
