/*
 * Builds the skin's paths from the module folder and reads the button size; Load must run before
 * the fields are used.
 */
#include "social/AvactSkin.h"

#include "platform/files/Module.h"

void CAvactSkin::Load() {
    m_strFolder = GetModuleFolder() + "avactskin\\";
    m_strButtons = m_strFolder + "avactbtn.png";
    m_strButtonsOver = m_strFolder + "avactbtn_mousemove.png";
    const std::string config = m_strFolder + "config.ini";
    ReadIniIntPair("avactboard", "avactbtnsize", m_nButtonWidth, m_nButtonHeight, config.c_str());
}
