#pragma once
// CDialogInformation: the notice, a skinned dialog (window/SkinnedDialog.h) of template 143 with
// its text and one "关闭" button. Shown modeless (a heap object that the caller forgets) it counts
// down in front of its text and closes by itself after 20 seconds; run modally it waits for
// "关闭", its close mark, Enter or Escape. The close mark closes it as "关闭" does.

#include "window/SkinnedDialog.h"

class CDialogInformation : public CSkinnedDialog {
public:
    enum { IDD = 143 };
    explicit CDialogInformation(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    static constexpr int closeCommand = 8003;
    static constexpr int countdownLength = 20;
    static constexpr int width = 220;
    static constexpr int height = 115;

protected:
    bool OnButtonCommand(WPARAM commandId) override;
    int CountdownSeconds() const override { return countdownLength; }
};
