#pragma once
// CButtonBoardImp: the main view's pane of the button bar. It owns the bar object; Create makes
// the bar window (id 201) and its buttons, Move places it with its own size.

#include "app/VRoomImp.h"
#include "window/ButtonBoard.h"

#include <memory>

class CButtonBoardImp : public CVRoomImp {
public:
    CButtonBoardImp();
    ~CButtonBoardImp() override;

    void Init() override {}
    void ApplyConfig() override {}
    // Keeps both windows, creates the bar as a visible child of the parent, then its buttons.
    BOOL Create(CWnd* parent, CWnd* owner) override;
    // To (x, y) with the bar's own size; width and height are not used.
    void Move(int x, int y, int width, int height) override;
    HWND GetHwnd() const;
    CButtonBoard* GetBar() const { return m_pBar.get(); }

    static constexpr UINT kWindowId = 201;

private:
    std::unique_ptr<CButtonBoard> m_pBar;
};
