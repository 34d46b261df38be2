/*
 * Takes down the window a pane still has when its object dies.
 */
#include "app/VRoomImp.h"

CVRoomImp::~CVRoomImp() {
    if (GetSafeHwnd())
        DestroyWindow();
}
