#pragma once
// CHeadPicList: the head pictures that the player list shows, icon i being head picture i, taken
// from the hall's head-picture library.
//
// The library on this system is a folder: <hall install folder>\room\headpics\ (the hall's
// install folder is the registry value "AppPath" of HKLM "SoftWare\Pelmora"). It holds
//   count.txt   the number of pictures in decimal (only its first 4 characters count);
//   IDI_<i>.ico the icon file of picture i, for i from 0 to the number minus 1.
// A missing or undecodable icon file gives an empty entry in its place, so numbering holds.

#include "platform/gdi/GdiObjects.h"

#include <string>
#include <vector>

class CHeadPicList {
public:
    CHeadPicList() = default;
    CHeadPicList(const CHeadPicList&) = delete;
    CHeadPicList& operator=(const CHeadPicList&) = delete;
    ~CHeadPicList();

    // Load when no library is held yet.
    void EnsureLoaded();
    // Without a hall install folder: the message "没有游戏安装大厅，不能单独运行该程序" and
    // false. A library folder that is not there: false, no message. Otherwise the icons are
    // loaded and the library is held for the life of the list (true), even when it names no
    // picture.
    bool Load();

    std::vector<HICON> m_icons;           // owned
    std::vector<std::string> m_libraries; // the library folders held (GBK)
};
