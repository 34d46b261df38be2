#pragma once
// The pop-up menus of the program: a QMenu shown with popup() while a modal loop of the layer
// runs (never the menu's own exec), so timers, posted messages and sockets keep being served
// under it. The menu is a pop-up of the owner's top-level widget, and goes with it if the owner
// is destroyed meanwhile (a dismissal then). Texts arrive as GBK; separators, grayed or disabled
// items (not choosable), checked items and sub-menus are shown as such, and an owner-drawn item
// shows its text: nothing in the program draws one itself. RunQtApplication
// (platform/qt/QtApplication.h) installs one for the program's life.

#include "platform/ui/Menu.h"

class QtMenus final : public IMenuService {
public:
    UINT Track(const PopupMenuRequest& request) override;
};
