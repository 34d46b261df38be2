#pragma once
// The game-record reader's trace sink. What is written to it goes nowhere.

class CSingletonLog {
public:
    virtual ~CSingletonLog() = default;
    void Write(const char*) {}
};
