#pragma once
// Test double for the debugger output: keeps every line, installed for the life of the object.

#include "platform/base/DebugOutput.h"

#include <string>
#include <vector>

class CRecordingDebugOutput final : public IDebugOutput {
public:
    CRecordingDebugOutput() { SetDebugOutput(this); }
    ~CRecordingDebugOutput() override { SetDebugOutput(nullptr); }

    void Write(const std::string& gbkText) override { m_lines.push_back(gbkText); }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    std::vector<std::string> m_lines;
};
