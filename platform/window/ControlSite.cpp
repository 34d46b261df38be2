/*
 * Keeps one table from ProgID to class identifier and factory, and builds a hosted control from
 * it. A caller first turns a ProgID into an identifier with CLSIDFromProgID; CreateControl then
 * finds the factory by that identifier, makes the object and then its child window. The site owns
 * the object and ends it together with the window.
 */
#include "platform/window/ControlSite.h"

#include "platform/window/Messages.h"

#include <cstdio>
#include <map>

namespace {

struct ClassTable {
    std::map<std::string, std::pair<CLSID, IControlFactory*>> byProgId;
    // Starts at 1, so the zero identifier returned for a null ProgID or a removal matches no
    // entry.
    std::uint32_t next = 1;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

IControlFactory* FindFactory(const CLSID& clsid) {
    for (const auto& [progId, entry] : Classes().byProgId)
        if (entry.first == clsid)
            return entry.second;
    return nullptr;
}

} // namespace

std::string _com_error::ErrorMessage() const {
    char text[32];
    std::snprintf(text, sizeof text, "Error 0x%08X", static_cast<unsigned>(m_result));
    return text;
}

CLSID RegisterControlClass(const char* progId, IControlFactory* factory) {
    ClassTable& table = Classes();
    if (!progId)
        return {};
    if (!factory) {
        table.byProgId.erase(progId);
        return {};
    }
    auto found = table.byProgId.find(progId);
    if (found != table.byProgId.end()) {
        // The identifier is kept, so one handed out earlier now reaches the new factory.
        found->second.second = factory;
        return found->second.first;
    }
    const CLSID clsid{table.next++};
    table.byProgId[progId] = {clsid, factory};
    return clsid;
}

HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid) {
    if (!progId || !clsid)
        return REGDB_E_CLASSNOTREG;
    const auto found = Classes().byProgId.find(progId);
    if (found == Classes().byProgId.end())
        return REGDB_E_CLASSNOTREG;
    *clsid = found->second.first;
    return S_OK;
}

CControlSite::~CControlSite() {
    DestroyControl();
}

BOOL CControlSite::CreateControl(const CLSID& clsid, LPCTSTR windowName, DWORD style,
                                 const RECT& rect, CWnd* parent, UINT id) {
    IControlFactory* factory = FindFactory(clsid);
    if (!factory)
        return FALSE;
    std::unique_ptr<IControlObject> object = factory->CreateObject();
    if (!object)
        return FALSE;
    if (!CreateEx(0, nullptr, windowName, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // Stored only once the window exists: when CreateEx fails, the local pointer frees the new
    // object and m_object is left as it was.
    m_object = std::move(object);
    return TRUE;
}

void CControlSite::DestroyControl() {
    if (GetSafeHwnd() != 0)
        DestroyWindow();
    m_object.reset();
}
