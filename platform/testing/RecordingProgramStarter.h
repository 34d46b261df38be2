#pragma once
// Test double for the program starter: keeps every argument vector it is asked to start and
// answers from a fixed result. Installed for the life of the object, removed by its destructor.

#include "platform/ui/ProgramStarter.h"

#include <string>
#include <vector>

class CRecordingProgramStarter final : public IProgramStarter {
public:
    explicit CRecordingProgramStarter(bool starts = true) : m_starts(starts) {
        SetProgramStarter(this);
    }
    ~CRecordingProgramStarter() override { SetProgramStarter(nullptr); }

    bool Start(const std::vector<std::string>& argv) override {
        m_started.push_back(argv);
        return m_starts;
    }
    const std::vector<std::vector<std::string>>& Started() const { return m_started; }

private:
    bool m_starts;
    std::vector<std::vector<std::string>> m_started;
};
