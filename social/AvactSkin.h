#pragma once
// CAvactSkin: the look of the avatar windows' button strip, from the folder "avactskin\" next to
// the executable: the paths of the two strips (normal and hover, each the five button faces side
// by side in button order) and the button size from its config.ini, section "avactboard", key
// "avactbtnsize" (width,height; zeros when missing). Only the paths are kept; each avatar window
// loads the pictures itself. Its own person directory stays empty.

#include "app/BaseTool.h"

#include <string>

class CAvactSkin : public CBaseTool {
public:
    void Load();

    std::string m_strFolder;      // GBK, ending with a backslash
    std::string m_strButtons;     // avactbtn.png
    std::string m_strButtonsOver; // avactbtn_mousemove.png
    int m_nButtonWidth = 0;
    int m_nButtonHeight = 0;
};
