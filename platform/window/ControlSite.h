#pragma once
// Hosted component controls (the class library's ActiveX control sites) and the one component
// the game asks for, the Shockwave Flash control.
//
// A control class is found by its ProgID in a table of registered factories. Nothing is
// registered by default, since this system has no such components: CLSIDFromProgID fails and
// callers take their road without the control. Tests register fakes
// (platform/testing/FakeFlashControl.h).
//
// A failed call on a component interface raises _com_error with its HRESULT, as the wrappers
// of the type library do.

#include "platform/base/WinTypes.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <string>
#include <string_view>

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005);

struct CLSID {
    std::uint32_t value = 0;
    bool operator==(const CLSID&) const = default;
};

class _com_error {
public:
    explicit _com_error(HRESULT result) : m_result(result) {}
    HRESULT Error() const { return m_result; }
    // "Error 0x%08X" in the system's own words; there is no message table here.
    std::string ErrorMessage() const;

private:
    HRESULT m_result;
};

// The object of a hosted control.
class IControlObject {
public:
    virtual ~IControlObject() = default;
    // The interface by name ("IShockwaveFlash"), or nullptr when the object offers none; not
    // owned, it lives as long as the object.
    virtual void* QueryInterface(std::string_view interfaceName) = 0;
};

class IControlFactory {
public:
    virtual ~IControlFactory() = default;
    // A new object, or nullptr when it cannot be made.
    virtual std::unique_ptr<IControlObject> CreateObject() = 0;
};

// Registers the factory (not owned) under the ProgID and gives its class identifier; a second
// registration of the ProgID replaces the first. nullptr removes the ProgID.
CLSID RegisterControlClass(const char* progId, IControlFactory* factory);
// S_OK and the class identifier, or REGDB_E_CLASSNOTREG for a ProgID that is not registered.
HRESULT CLSIDFromProgID(const char* progId, CLSID* clsid);

// The window of a hosted control: a child window holding the control's object.
class CControlSite : public CWnd {
public:
    CControlSite() = default;
    ~CControlSite() override;

    // Makes the control's object from the registered factory and then its child window. FALSE,
    // with nothing made, when the class is not registered or its object cannot be made.
    BOOL CreateControl(const CLSID& clsid, LPCTSTR windowName, DWORD style, const RECT& rect,
                       CWnd* parent, UINT id);
    // The control's object; nullptr while there is none.
    IControlObject* GetControlUnknown() const { return m_object.get(); }
    // Destroys the window and releases the object.
    void DestroyControl();

private:
    std::unique_ptr<IControlObject> m_object;
};

// The Shockwave Flash control's interface, as far as the game uses it.
class IShockwaveFlash {
public:
    static constexpr const char* Name = "IShockwaveFlash";
    virtual ~IShockwaveFlash() = default;
    // Shows the movie at the full (GBK Windows-style) path; throws _com_error on failure.
    virtual void put_Movie(const char* gbkPath) = 0;
};
