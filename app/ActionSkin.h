#pragma once
// CActionSkin: the look of the magic-action picker and of the action word dialog, from the
// folder "actionskin\" next to the executable: seven bitmaps and the layout values of its
// config.ini, section "actionboard". One process-wide object (GetActionSkin), loaded once by
// the skin manager before the game skin and never reloaded. A bitmap that cannot be loaded stays
// null (it draws nothing); an absent key reads as zeros.

#include "app/BaseTool.h"
#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiObjects.h"

#include <string>

class CActionSkin : public CBaseTool {
public:
    CActionSkin() = default;
    CActionSkin(const CActionSkin&) = delete;
    CActionSkin& operator=(const CActionSkin&) = delete;
    ~CActionSkin() override;

    void LoadSkin();

    // Owned; deleted with the object.
    HBITMAP m_hTopButtons = nullptr;     // topbtn.bmp: three tab frames side by side
    HBITMAP m_hWordDialog = nullptr;     // worddlg.bmp
    HBITMAP m_hWordDialogMask = nullptr; // worddlgmask.bmp: black is cut out of the window
    HBITMAP m_hPreviewButton = nullptr;  // btnPreview.bmp: two frames
    HBITMAP m_hSendButton = nullptr;     // btnSend.bmp
    HBITMAP m_hCloseButton = nullptr;    // btnclose.bmp
    HBITMAP m_hListButton = nullptr;     // list.bmp

    // The word dialog's rectangles as left, top, right, bottom, except the price tip and the
    // action name, which hold x, y, width and height in the same four fields.
    RECT m_rcPreview{};
    RECT m_rcPriceTip{};
    RECT m_rcActionName{};
    RECT m_rcReceiver{};
    RECT m_rcReceiverList{};
    RECT m_rcWord{};
    RECT m_rcWordLength{};
    RECT m_rcPreviewButton{};
    RECT m_rcSendButton{};
    RECT m_rcCloseButton{};

    int m_nTabWidth = 0;
    int m_nTabHeight = 0;
    int m_nTabInterval = 0;
    int m_nTabOffsetX = 0;
    int m_nTabOffsetY = 0;
    int m_nBottomBandHeight = 0;

    std::string m_strDefaultPreview; // defaultPreview.gif: only the path is kept

    // The folder the skin was loaded from (GBK, ending with a backslash).
    std::string m_strFolder;
};

CActionSkin& GetActionSkin();
