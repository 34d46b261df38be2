#pragma once
// Test double for pop-up menus: answers each pop-up with the next scripted choice (a command id,
// or Dismiss) and keeps every request (owner, position, flags, items with their ids, texts and
// states). Unscripted pop-ups are dismissed. Installed for the life of the object.

#include "platform/ui/Menu.h"

#include <deque>
#include <vector>

class CScriptedMenus final : public IMenuService {
public:
    static constexpr UINT Dismiss = 0;

    CScriptedMenus() { SetMenuService(this); }
    ~CScriptedMenus() override { SetMenuService(nullptr); }

    // The user's choices, in order: command ids, or Dismiss.
    void Script(std::initializer_list<UINT> choices) { m_choices.insert(m_choices.end(), choices); }

    UINT Track(const PopupMenuRequest& request) override {
        m_shown.push_back(request);
        if (m_choices.empty())
            return Dismiss;
        const UINT choice = m_choices.front();
        m_choices.pop_front();
        return choice;
    }

    const std::vector<PopupMenuRequest>& Shown() const { return m_shown; }

private:
    std::deque<UINT> m_choices;
    std::vector<PopupMenuRequest> m_shown;
};
