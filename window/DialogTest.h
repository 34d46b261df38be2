#pragma once
// CDialogTest: the hint, a semi-transparent strip of template 5 with one line of text and no
// buttons. The caller makes it modeless (Create, or ShowModeless) on a heap object that it then
// forgets and shows it; the hint closes after 7 seconds or when it is clicked (after moving, if
// it was dragged), and its object goes with its window. It drags like the skinned dialogs
// (window/SkinnedDialog.h) but paints a background of its own and no title.

#include "window/SkinnedDialog.h"

class CDialogTest : public CSkinnedDialog {
public:
    enum { IDD = 5 };
    explicit CDialogTest(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    static constexpr BYTE alpha = 150;
    static constexpr UINT_PTR closeTimerId = 1;
    static constexpr int lastTick = 7;
    static constexpr int width = 260;
    static constexpr int height = 53;
    static constexpr int stripCell = 75;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
};
