/*
 * Loads the head-picture icons from a library folder under the hall's install folder and owns them
 * until destruction. Load finds the folder, reads the picture count and appends one entry per
 * picture; EnsureLoaded calls it only while no library is held.
 */
#include "app/HeadPicList.h"

#include "app/BaseTool.h"
#include "app/GameOptions.h"
#include "app/IniFile.h"
#include "platform/base/Path.h"
#include "platform/files/Directory.h"
#include "platform/gdi/Resources.h"
#include "platform/ui/MessageBox.h"

#include <cstdio>

CHeadPicList::~CHeadPicList() {
    // Icons loaded from files are not shared, so each must be destroyed; pictures that failed to
    // load are null entries.
    for (HICON icon : m_icons)
        if (icon)
            DestroyIcon(icon);
}

void CHeadPicList::EnsureLoaded() {
    // Tests the libraries and not the icons, because a held library may have no pictures. Load
    // appends, so loading twice would add the icons a second time.
    if (m_libraries.empty())
        Load();
}

bool CHeadPicList::Load() {
    // At most 200 bytes of the install folder, always terminated.
    char appPath[201];
    CBaseTool::ReadAppPath(appPath, sizeof appPath);
    std::string folder = appPath;
    if (folder.empty()) {
        AfxMessageBox("没有游戏安装大厅，不能单独运行该程序");
        return false;
    }
    if (!EndsWithGbkBackslash(folder))
        folder += '\\';
    const std::string library = folder + kPictureStyleFolder + kPictureLibraryName + "\\";
    if (!PathIsDirectory(library.c_str()))
        return false;

    // The count is the library's text 1: a 5-byte buffer, at most 4 characters.
    char count[5] = {};
    // At most 4 bytes are read, which leaves room for the terminator: "12345" counts as "1234".
    if (FILE* file = std::fopen(PosixPathFromWindows(library + "count.txt").c_str(), "rb")) {
        const std::size_t read = std::fread(count, 1, 4, file);
        count[read] = '\0';
        std::fclose(file);
    }
    const int pictures = CIniFile::Atoi(count);
    for (int i = 0; i < pictures; ++i) {
        const std::string icon = library + "IDI_" + std::to_string(i) + ".ico";
        m_icons.push_back(static_cast<HICON>(
            LoadImage(nullptr, icon.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE)));
    }
    // Recorded last, so after a failed load the list stays empty and EnsureLoaded tries again.
    m_libraries.push_back(library);
    return true;
}
