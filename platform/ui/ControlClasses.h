#pragma once
// The control classes that dialog templates name, by class name: each makes the window object a
// dialog creates for a control of that class. "STATIC" (CStatic), "BUTTON" (CButton), "EDIT"
// (CEdit), "SysListView32" (CListCtrl) and "RICHEDIT" (CRichEditCtrl) are there from the start;
// other controls register their class (names compare without case). The dialog owns the objects it
// makes.

#include "platform/window/Wnd.h"

#include <functional>
#include <memory>

using ControlFactory = std::function<std::unique_ptr<CWnd>()>;

// Adds or replaces a class. An empty factory removes it.
void RegisterControlClass(const char* className, ControlFactory factory);
bool IsControlClassRegistered(const char* className);
// nullptr for a class that is not registered.
std::unique_ptr<CWnd> MakeControl(const char* className);
