#pragma once
// CDialogScore: the result of a round, a skinned dialog (window/SkinnedDialog.h) of template 138
// without a countdown, drawn at opacity 200 of 255. One list row per seat: the player's name,
// this round's score, his total score, wins, draws and losses. It stays until the user closes it
// with "关闭", the close mark, Enter or Escape; a later round's window may open beside it.
//
// The caller copies the score (host order) into m_score, then calls ShowModeless on the heap
// object, which belongs to its window from then on.

#include "window/SkinnedDialog.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/ListCtrl.h"
#include "protocol/BodyRecords.h"

#include <string>
#include <vector>

class CDialogScore : public CSkinnedDialog {
public:
    enum { IDD = 138 };
    // Callers pass no parent.
    explicit CDialogScore(CWnd* parent = nullptr);

    // Fills the list from m_score: seats 0 to min(SeatCount, 4) - 1 in order; a seat without a
    // player in the registry gets an empty name.
    void FillRows();

    // The list's cells, row by row (tests and the caller's checks).
    std::vector<std::vector<std::string>> GetRows() const;

    BOOL OnInitDialog() override;

    ScoreRecord m_score;

    static constexpr int closeCommand = 8003;
    static constexpr int width = 290;
    static constexpr int height = 150;
    static constexpr BYTE opacity = 200;
    static constexpr int columns = 6;

protected:
    bool OnButtonCommand(WPARAM commandId) override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Enter and Escape close the window as "关闭" does: a modeless window must not be left with
    // its buttons gone and its window still up.
    void OnOK() override { CloseDialog(); }
    void OnCancel() override { CloseDialog(); }

private:
    // The close button's images; the buttons are gone before the object, and a button never
    // releases its images.
    CBitmap m_closeNormal;
    CBitmap m_closeHover;
    CButton m_okButton;
    CListCtrl m_list;
};
