/*
 * Shows the fallen pieces of the shared board model as pictures in a rich edit. Show makes the
 * window on demand, and its creation runs OnInitDialog, which places the window and has Refresh
 * write the first text. Refresh rebuilds the text from the model, so no copy of the pieces is kept
 * here.
 */
#include "window/DialogCutPiece.h"

#include "model/ArmyDiagram.h"
#include "model/SingletonGameParas.h"
#include "platform/window/Application.h"
#include "window/GameStyle.h"

#include <string>

CDialogCutPiece::CDialogCutPiece(CWnd* parent) : CDialog(IDD, parent) {}

void CDialogCutPiece::Show(int show) {
    // Cleared before the window exists, so that OnOK destroys the window instead of ending a modal
    // loop that was never started.
    m_bModal = false;
    if (GetSafeHwnd() == 0 && !Create(IDD, nullptr)) {
        return;
    }
    if (show == 1) {
        ShowWindow(SW_SHOW);
    } else if (show == 0) {
        ShowWindow(SW_HIDE);
    }
}

void CDialogCutPiece::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kRichEditId, m_richEdit);
}

BOOL CDialogCutPiece::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect window;
    GetWindowRect(&window);
    // Screen width less window width puts the right edges together: 1920 - 300 gives x = 1620. The
    // zero size is ignored because of SWP_NOSIZE.
    SetWindowPos(nullptr, GetSystemMetrics(SM_CXSCREEN) - window.Width(), 0, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Refresh();
    return TRUE;
}

void CDialogCutPiece::OnOK() {
    if (!m_bModal) {
        DestroyWindow();
        return;
    }
    CDialog::OnOK();
}

void CDialogCutPiece::Refresh() {
    if (m_richEdit.GetSafeHwnd() == 0) {
        return;
    }
    m_richEdit.SetReadOnly(FALSE);
    // 0 to -1 selects the whole text, which the empty replacement then deletes.
    m_richEdit.SetSel(0, -1);
    m_richEdit.ReplaceSel("");
    const CBaseDiagram::FallenMap& fallen = CSingletonGameParas::getDiagram()->GetFallenPieces();
    // A map that holds only empty rounds is not empty: the heading then stands alone.
    if (fallen.empty()) {
        m_richEdit.AppendText("[没有被吃棋子纪录]\r\n");
    } else {
        m_richEdit.AppendText("[如下是各方被吃掉棋子纪录]\r\n");
        const CBasePieceShowElements* show = GetGameStyle()->GetPieceShowElements();
        for (const auto& [round, pieces] : fallen) {
            if (!pieces.empty()) {
                m_richEdit.AppendText(
                    ("\r\n第" + std::to_string(round) + "回合被吃掉棋子:\r\n").c_str());
            }
            for (const CBasePiece* piece : pieces) {
                const HBITMAP bitmap = show != nullptr ? show->GetPieceBitmap(piece) : nullptr;
                if (bitmap != nullptr && m_richEdit.InsertImage(bitmap, 0)) {
                    m_richEdit.AppendText(" ");
                }
            }
        }
    }
    m_richEdit.SetReadOnly(TRUE);
}
