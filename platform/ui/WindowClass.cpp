/*
 * Keeps a table of window classes by lower-case name and answers registrations and queries from
 * it; the class library's resource exception lives here too. AfxRegisterClass stores a copy for
 * GetClassInfo to report and separately passes the style, cursor and background colour to the
 * window layer under the class name. The first registration of a name stands.
 */
#include "platform/ui/WindowClass.h"

#include "platform/base/Gbk.h"
#include "platform/gdi/SysColors.h"
#include "platform/window/PaintSurface.h"
#include "platform/window/WindowClasses.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>

namespace {

// A registered class and the strings its WNDCLASS points at.
struct Registered {
    // Its string pointers may still be the registering caller's, so GetClassInfo replaces them
    // with the copies below before handing the structure out.
    WNDCLASS windowClass;
    std::string name;
    std::string menuName;
    // False for no menu name and for an integer resource, where the pointer value in windowClass
    // is itself the answer.
    bool hasMenuName = false;
};

// The lambda takes unsigned char because tolower is undefined for negative values, which GBK bytes
// could give as plain char.
std::string Folded(const char* name) {
    std::string folded = name != nullptr ? name : "";
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

// The largest system colour index a brush handle may stand for, plus one.
constexpr std::uintptr_t systemColourBrushes = 31;

// Built with the layer's own classes on first use. Entries are not erased, and map nodes do not
// move, so the string pointers GetClassInfo gives out stay good as more classes are added.
std::map<std::string, Registered>& Classes() {
    static std::map<std::string, Registered> classes = [] {
        std::map<std::string, Registered> layer;
        for (const char* name :
             {"STATIC", "BUTTON", "EDIT", "SysListView32", "tooltips_class32", "#32770"}) {
            Registered entry;
            entry.name = name;
            entry.windowClass.style = CS_DBLCLKS;
            entry.windowClass.hCursor = IDC_ARROW;
            entry.windowClass.lpfnWndProc = &DefWindowProc;
            if (std::strcmp(name, "#32770") == 0) {
                entry.windowClass.style |= CS_SAVEBITS;
            }
            layer[Folded(name)] = entry;
        }
        return layer;
    }();
    return classes;
}

} // namespace

BOOL AfxRegisterClass(WNDCLASS* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpszClassName[0] == '\0' || IS_INTRESOURCE(windowClass->lpszClassName)) {
        return FALSE;
    }
    const std::string key = Folded(windowClass->lpszClassName);
    if (Classes().count(key) > 0) {
        return TRUE;
    }
    Registered entry;
    entry.windowClass = *windowClass;
    entry.name = windowClass->lpszClassName;
    if (windowClass->lpszMenuName != nullptr && !IS_INTRESOURCE(windowClass->lpszMenuName)) {
        entry.menuName = windowClass->lpszMenuName;
        entry.hasMenuName = true;
    }
    WindowClassInfo info;
    info.style = windowClass->style;
    info.cursor = windowClass->hCursor;
    const auto brush = reinterpret_cast<std::uintptr_t>(windowClass->hbrBackground);
    // A small number is a system colour index plus one, not a pointer: 6 means colour 5. It must
    // be ruled out before the next branch dereferences the handle.
    if (brush != 0 && brush <= systemColourBrushes) {
        info.background = 0xFF000000u | PixelFromColour(GetSysColor(static_cast<int>(brush) - 1));
    } else if (windowClass->hbrBackground != nullptr &&
               windowClass->hbrBackground->kind != BrushKind::Null) {
        info.background = 0xFF000000u | PixelFromColour(windowClass->hbrBackground->colour);
    }
    // Has to precede the next line, which moves entry.name away.
    RegisterWindowClassInfo(entry.name, info);
    Classes()[key] = std::move(entry);
    return TRUE;
}

BOOL GetClassInfo(HINSTANCE, LPCSTR className, WNDCLASS* windowClass) {
    if (className == nullptr || IS_INTRESOURCE(className) || windowClass == nullptr) {
        return FALSE;
    }
    const auto found = Classes().find(Folded(className));
    if (found == Classes().end()) {
        return FALSE;
    }
    Registered& entry = found->second;
    *windowClass = entry.windowClass;
    windowClass->lpszClassName = entry.name.c_str();
    if (entry.hasMenuName) {
        windowClass->lpszMenuName = entry.menuName.c_str();
    }
    return TRUE;
}

// The base exception has no message: the buffer is emptied, the help context zeroed and FALSE
// returned.
BOOL CException::GetErrorMessage(LPSTR buffer, UINT maxCount, UINT* helpContext) const {
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    if (buffer != nullptr && maxCount > 0) {
        buffer[0] = '\0';
    }
    return FALSE;
}

BOOL CResourceException::GetErrorMessage(LPSTR buffer, UINT maxCount, UINT* helpContext) const {
    if (helpContext != nullptr) {
        *helpContext = 0;
    }
    const char message[] = "A required resource was unavailable.";
    if (buffer != nullptr && maxCount > 0) {
        // The size leaves out the terminating zero of the literal.
        CopyBounded(buffer, maxCount, message, sizeof message - 1);
    }
    return TRUE;
}

void AfxThrowResourceException() {
    throw new CResourceException;
}
