#pragma once
// Test double for the desktop opener: keeps every address it is asked to open and answers from a
// fixed result. Installed for the life of the object and removed again by its destructor.

#include "platform/ui/DesktopOpener.h"

#include <string>
#include <vector>

class CRecordingDesktopOpener final : public IDesktopOpener {
public:
    explicit CRecordingDesktopOpener(bool starts = true) : m_starts(starts) {
        SetDesktopOpener(this);
    }
    ~CRecordingDesktopOpener() override { SetDesktopOpener(nullptr); }

    bool Open(const std::string& gbkAddress) override {
        m_addresses.push_back(gbkAddress);
        return m_starts;
    }
    const std::vector<std::string>& Addresses() const { return m_addresses; }

private:
    bool m_starts;
    std::vector<std::string> m_addresses;
};
