/*
 * Fills one shared object with seven bitmaps and the layout numbers that go with them, all read
 * from a folder beside the executable. LoadSkin has to set m_strFolder first, because the bitmap,
 * preview and ini paths are all built from it. New handles go in through ReplaceBitmap, and the
 * destructor uses the same call with null to give them up. Until LoadSkin has run, the object from
 * GetActionSkin holds only null handles and zeros.
 */
#include "app/ActionSkin.h"

#include "app/BitmapFile.h"
#include "platform/files/Module.h"
#include "platform/gdi/Resources.h"

namespace {

// The numbers pass through int locals because ReadIniInts4 takes int references, which cannot bind
// to the LONG fields of a RECT. A value of "10,20,110,60" ends up as left 10, top 20, right 110,
// bottom 60.
void ReadRect(const char* key, RECT& rect, const std::string& file) {
    int left = 0, top = 0, right = 0, bottom = 0;
    CBaseTool::ReadIniInts4("actionboard", key, left, top, right, bottom, file.c_str());
    rect = RECT{left, top, right, bottom};
}

} // namespace

CActionSkin::~CActionSkin() {
    // The list holds the addresses of the members, so ReplaceBitmap changes the fields themselves
    // and not copies of them.
    for (HBITMAP* bitmap : {&m_hTopButtons, &m_hWordDialog, &m_hWordDialogMask, &m_hPreviewButton,
                            &m_hSendButton, &m_hCloseButton, &m_hListButton})
        ReplaceBitmap(*bitmap, nullptr);
}

void CActionSkin::LoadSkin() {
    // The folder is built from the executable's whole path, however long it is.
    m_strFolder = GetModuleFolder() + "actionskin\\";
    ReplaceBitmap(m_hTopButtons, LoadBitmapFile(m_strFolder + "topbtn.bmp"));
    ReplaceBitmap(m_hWordDialog, LoadBitmapFile(m_strFolder + "worddlg.bmp"));
    ReplaceBitmap(m_hWordDialogMask, LoadBitmapFile(m_strFolder + "worddlgmask.bmp"));
    ReplaceBitmap(m_hPreviewButton, LoadBitmapFile(m_strFolder + "btnPreview.bmp"));
    ReplaceBitmap(m_hSendButton, LoadBitmapFile(m_strFolder + "btnSend.bmp"));
    ReplaceBitmap(m_hCloseButton, LoadBitmapFile(m_strFolder + "btnclose.bmp"));
    ReplaceBitmap(m_hListButton, LoadBitmapFile(m_strFolder + "list.bmp"));
    m_strDefaultPreview = m_strFolder + "defaultPreview.gif";

    const std::string file = m_strFolder + "config.ini";
    ReadIniInt("actionboard", "topbtninterval", m_nTabInterval, file.c_str());
    ReadIniIntPair("actionboard", "topbtnsize", m_nTabWidth, m_nTabHeight, file.c_str());
    ReadIniIntPair("actionboard", "topbtnoffset", m_nTabOffsetX, m_nTabOffsetY, file.c_str());
    ReadIniInt("actionboard", "btmbtnheigh", m_nBottomBandHeight, file.c_str());
    ReadRect("previewrect", m_rcPreview, file);
    ReadRect("pricetiprect", m_rcPriceTip, file);
    ReadRect("actionnamerect", m_rcActionName, file);
    ReadRect("recvrect", m_rcReceiver, file);
    ReadRect("recvlistrect", m_rcReceiverList, file);
    ReadRect("wordrect", m_rcWord, file);
    ReadRect("wordlenrect", m_rcWordLength, file);
    ReadRect("previewbtnrect", m_rcPreviewButton, file);
    ReadRect("sendbtnrect", m_rcSendButton, file);
    ReadRect("closebtnrect", m_rcCloseButton, file);
}

CActionSkin& GetActionSkin() {
    // Built on the first call and destroyed at program exit, which is when its bitmaps are given
    // up.
    static CActionSkin skin;
    return skin;
}
