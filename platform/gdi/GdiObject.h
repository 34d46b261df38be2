#pragma once
// CGdiObject: the class library's owner of one drawing handle. The wrapper deletes the object it
// holds when it is destroyed; the pointers that FromHandle returns are views that never delete.

#include "platform/gdi/GdiObjects.h"

class CGdiObject {
public:
    CGdiObject() = default;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    virtual ~CGdiObject();

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // Takes ownership; FALSE (and nothing taken) when the wrapper already holds an object.
    BOOL Attach(HGDIOBJ object);
    // Gives up ownership and returns the handle.
    HGDIOBJ Detach();
    // Deletes the held object; FALSE when there is none.
    BOOL DeleteObject();

    HGDIOBJ m_hObject = nullptr;

protected:
    bool m_isView = false;
};
