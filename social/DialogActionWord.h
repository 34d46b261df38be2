#pragma once
// CDialogActionWord: the word dialog of a magic action, a shaped modal dialog of template 259
// drawn from the action skin. The user picks the receiver ("大家" or one person of the
// directory), edits the message the animation shows, previews the action here (it plays and is
// queued, nothing is sent) or sends it.
//
// The message is cut to the item's byte limit (never inside a character) and refused while it
// holds the character "|"; the request carries at most 199 text bytes, so its text field always
// ends with a zero byte. The window's shape is the mask bitmap's non-black pixels: a click on a
// black pixel reaches the window below. A press on the background drags the dialog.
//
// The item and the manager are not owned and must outlive the dialog. Game thread only.

#include "app/AnimationImage.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"

#include <cstdint>
#include <map>
#include <string>

class CActionManager;
struct ActionItem;
struct ActionRequest;

// The word dialog's message edit: it draws under its text the part of the dialog's background
// bitmap that its client area covers, and repaints itself whole after every change of text and
// every vertical scroll. Its parent is the dialog whose client area the bitmap fills from (0, 0).
class CSolidBkEdit : public CEdit {
protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CDialogActionWord : public CDialog {
public:
    enum { IDD = 259 };
    static constexpr int receiverLabelId = 270;
    static constexpr int limitLabelId = 274;
    static constexpr int wordEditId = 276;
    static constexpr UINT everyoneCommand = 1000;
    static constexpr UINT lastReceiverCommand = 1300;

    // The receiver keeps its id when the directory knows him, else it becomes 0, everyone.
    CDialogActionWord(const ActionItem* item, CActionManager* manager, std::uint32_t receiverId,
                      CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    void OnPreview();
    void OnSend();
    void OnReceiverChosen(UINT commandId);
    void SetMaskRegion();

    std::uint32_t ReceiverId() const { return m_nReceiverId; }
    const std::string& ReceiverName() const { return m_strReceiverName; }
    CSolidBkEdit& WordEdit() { return m_editWord; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    void OnPaint() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    // The message of the edit as the request takes it; false (after the box) when it holds "|".
    bool TakeMessage(std::string& message);
    // The request the dialog's fields make, from the user to the receiver shown; false (nothing
    // is to go) without an item or a manager, or when the message is refused.
    bool MakeRequest(ActionRequest& request);
    void DrawButtons(CDC& dc, CPoint pointer);
    void ShowReceiver();

    CSolidBkEdit m_editWord;
    const ActionItem* m_pItem;
    HBITMAP m_hMask = nullptr; // the skin's bitmaps: not owned
    HBITMAP m_hBackground = nullptr;
    HBITMAP m_hPreviewButton = nullptr;
    HBITMAP m_hSendButton = nullptr;
    HBITMAP m_hCloseButton = nullptr;
    HBITMAP m_hListButton = nullptr;
    CRect m_rcPreviewButton;
    CRect m_rcSendButton;
    CRect m_rcCloseButton;
    CPoint m_ptLast{-1, -1};
    CActionManager* m_pManager;
    CAnimationImage m_preview;
    CRect m_rcPreview;
    CRect m_rcReceiverList;
    std::uint32_t m_nReceiverId = 0;
    std::string m_strReceiverName; // GBK
    // Command id to person id; the record is looked up again when chosen.
    std::map<UINT, std::uint32_t> m_mapReceivers;
};
