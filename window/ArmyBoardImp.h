#pragma once
// The board pane: the main view's handle on the board window. The main view constructs one
// CArmyBoardImp, calls Create (parent, owner) and then Move on every resize. The pane takes its
// board from the board registry (which owns it), gives it its default geometry and images, and
// applies the skin's geometry and outline at every Move. Its destruction releases the table's
// shared objects, the board among them.

#include "app/VRoomImp.h"

class CArmyBoardWindow;

class CBaseBoardImp : public CVRoomImp {
public:
    CBaseBoardImp() = default;
    // Releases the board models, the boards (their windows with them), the player registry,
    // the game style, the send layer, the turn clock and the rule and piece factories.
    ~CBaseBoardImp() override;

    void Init() override {}
    void ApplyConfig() override {}
    // Keeps both windows and creates the board window as a visible child of the parent with
    // the id CArmyBoardWindow::kWindowId; FALSE without a board or when the creation fails.
    BOOL Create(CWnd* parent, CWnd* owner) override;
    void Move(int, int, int, int) override {}
    // The board window's handle, to which the main frame posts the game messages.
    HWND GetHwnd() const;
    CArmyBoardWindow* GetBoard() const { return m_pBoard; }

protected:
    CArmyBoardWindow* m_pBoard = nullptr;
};

class CArmyBoardImp : public CBaseBoardImp {
public:
    CArmyBoardImp() { InitBoard(); }

    // GameState 0, the board from the registry, the show elements' images, a 32 x 32 piece
    // cell, the default geometry (680 x 600, origin (20, 20), spacing 40 x 35), a fresh round.
    void InitBoard();
    // (x, y): the board's place in the parent; the size comes from the skin. The board gets
    // the skin's origin, spacing and piece size and the size that fits the 17 x 17 grid with the
    // origin's margin on each side; once its window exists, the skin's 12-corner outline (made
    // relative to (x, y)) becomes its region, and it is placed there.
    void Move(int x, int y, int width, int height) override;
};
