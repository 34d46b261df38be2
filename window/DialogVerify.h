#pragma once
// CDialogVerify: the confirmation, a skinned dialog (window/SkinnedDialog.h) of template 142 that
// asks a yes/no question with "确定" and "取消". Run modally only, by a caller that owns the object
// and reads the answer afterwards: DoModal returns IDOK or IDCANCEL and GetAccepted 1 or 0. Enter
// accepts, Escape, the close mark and "取消" refuse; left alone it refuses by itself on the 21st
// second (nothing on screen counts down).

#include "window/SkinnedDialog.h"

class CDialogVerify : public CSkinnedDialog {
public:
    enum { IDD = 142 };
    explicit CDialogVerify(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // 1 after "确定" or Enter, 0 otherwise (also before any answer).
    int GetAccepted() const { return m_nAccepted; }

    static constexpr int acceptCommand = 8001;
    static constexpr int refuseCommand = 8002;
    static constexpr UINT_PTR refusalTimerId = 1;
    static constexpr int ticksAllowed = 20;
    static constexpr int width = 220;
    static constexpr int height = 110;

protected:
    void OnOK() override;
    void OnCancel() override;
    bool OnButtonCommand(WPARAM commandId) override;
    void OnTimer(UINT_PTR id) override;

private:
    int m_nTicksLeft = ticksAllowed;
    int m_nAccepted = 0;
    std::string m_strSecondCaption;
    std::string m_strFirstCaption;
};
