#pragma once
// Test double for message boxes: records every box and answers from a script. Installed for the
// life of the object and removed again by its destructor.

#include "platform/ui/MessageBox.h"

#include <deque>
#include <string>
#include <vector>

class CRecordingMessageBoxes final : public IMessageBoxService {
public:
    struct Box {
        HWND owner;
        std::string text; // GBK
        std::string caption;
        UINT type;
    };

    CRecordingMessageBoxes() { SetMessageBoxService(this); }
    ~CRecordingMessageBoxes() override { SetMessageBoxService(nullptr); }

    // Answers given in order; once the script is used up every box is answered IDOK.
    void Script(std::initializer_list<int> answers) { m_answers.insert(m_answers.end(), answers); }

    int Show(HWND owner, const std::string& text, const std::string& caption, UINT type) override {
        m_boxes.push_back({owner, text, caption, type});
        if (m_answers.empty())
            return IDOK;
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    const std::vector<Box>& Boxes() const { return m_boxes; }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& box : m_boxes)
            texts.push_back(box.text);
        return texts;
    }
    void Clear() { m_boxes.clear(); }

private:
    std::vector<Box> m_boxes;
    std::deque<int> m_answers;
};
