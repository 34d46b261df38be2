#pragma once
// The dialog templates and menus of the program, as data (platform/ui/DialogTemplate.h,
// platform/ui/Menu.h): what the dialog and menu layer builds windows from, registered with it by
// InstallModuleResources. Rectangles are in dialog units (x, y, width, height), texts are GBK.

#include "platform/base/WinTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Menu.h"

#include <vector>

// nullptr when the program has no template of that id.
const DialogTemplate* FindDialogTemplate(UINT id);
const std::vector<DialogTemplate>& AllDialogTemplates();

// The menu resources, registered with the layer the same way.
const MenuTemplate* FindMenuTemplate(UINT id);
const std::vector<MenuTemplate>& AllMenuTemplates();
