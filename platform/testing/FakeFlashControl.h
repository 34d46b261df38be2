#pragma once
// Test double for the Shockwave Flash control: registered under its ProgID for the life of the
// object (except in the mode where the lookup is to fail), behaving as the mode says, and
// recording every movie it was given.

#include "platform/window/ControlSite.h"

#include <memory>
#include <string>
#include <vector>

class CFakeFlashControl final : public IControlFactory {
public:
    static constexpr const char* ProgId = "ShockwaveFlash.ShockwaveFlash";
    enum class Mode {
        LookupFails,   // not registered: CLSIDFromProgID fails
        CreationFails, // registered, but no object can be made
        NoInterface,   // the object offers no IShockwaveFlash
        MovieThrows,   // put_Movie raises _com_error
        Works,         // movies are recorded
    };
    static constexpr HRESULT MovieError = static_cast<HRESULT>(0x8000FFFF);

    explicit CFakeFlashControl(Mode mode) : m_mode(mode) {
        if (mode != Mode::LookupFails)
            RegisterControlClass(ProgId, this);
    }
    ~CFakeFlashControl() override { RegisterControlClass(ProgId, nullptr); }

    std::unique_ptr<IControlObject> CreateObject() override {
        if (m_mode == Mode::CreationFails)
            return nullptr;
        ++m_objects;
        return std::make_unique<Object>(*this);
    }
    const std::vector<std::string>& Movies() const { return m_movies; }
    int ObjectsMade() const { return m_objects; }

private:
    class Object final : public IControlObject, public IShockwaveFlash {
    public:
        explicit Object(CFakeFlashControl& owner) : m_owner(owner) {}
        void* QueryInterface(std::string_view name) override {
            if (m_owner.m_mode == Mode::NoInterface || name != IShockwaveFlash::Name)
                return nullptr;
            return static_cast<IShockwaveFlash*>(this);
        }
        void put_Movie(const char* gbkPath) override {
            if (m_owner.m_mode == Mode::MovieThrows)
                throw _com_error(MovieError);
            m_owner.m_movies.emplace_back(gbkPath ? gbkPath : "");
        }

    private:
        CFakeFlashControl& m_owner;
    };

    Mode m_mode;
    int m_objects = 0;
    std::vector<std::string> m_movies;
};
