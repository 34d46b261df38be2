#pragma once
// CDialogCutPiece: the captured-pieces window, a small topmost tool window in the top right
// corner of the screen that lists, round by round, the pieces taken so far as their pictures.
// The board holds one object and makes it with its window on the first request
// (CArmyBoardWindow::ShowCutPieceDialog); the close box hides the window, Enter destroys it and
// the next request makes a new object. The text is rebuilt from the board model at every
// refresh and is read-only to the user.

#include "platform/ui/Dialog.h"
#include "window/MyRichEdit.h"

class CDialogCutPiece : public CDialog {
public:
    static constexpr UINT IDD = 218;
    static constexpr int kRichEditId = 201;

    // The caller passes no parent: the window is a top-level window of its own.
    explicit CDialogCutPiece(CWnd* parent = nullptr);

    // Leaves the modal state; makes the window without a parent when there is none; 1 shows it,
    // 0 hides it, any other value only makes it.
    void Show(int show);
    // Rewrites the whole text from the board model's fallen pieces: a heading, then per round
    // that holds pieces a round line and each piece's picture followed by a blank. A piece
    // without a picture, or whose picture cannot be inserted, is left out with its blank.
    void Refresh();

    CMyRichEdit& GetRichEdit() { return m_richEdit; }
    bool IsModal() const { return m_bModal; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Modeless: destroys the window. Modal: ends the dialog.
    void OnOK() override;

private:
    bool m_bModal = true;
    CMyRichEdit m_richEdit;
};
