#pragma once
// A window that takes game messages as the game's panes do: it copies what it sees of each
// WM_GAMEMSG and releases the message once; it also notes its timer ticks.

#include "platform/base/Clock.h"
#include "platform/window/Wnd.h"
#include "protocol/MessageRev.h"

#include <cstdint>
#include <functional>
#include <vector>

struct SeenMessage {
    HWND window;
    std::int16_t type;
    std::int32_t length;
    std::vector<std::uint8_t> body;
    CMessageRev* message;
};

class GameMessageWindow : public CWnd {
public:
    GameMessageWindow(std::vector<SeenMessage>* seen, std::vector<std::uint64_t>* ticks = nullptr)
        : m_seen(seen), m_ticks(ticks) {}

    bool Open() {
        return CreateEx(0, nullptr, "receiver", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, 0) != 0;
    }

    // Runs inside the handler, before the release.
    std::function<void(const CMessageRev&)> onGameMessage;
    // When set, the window keeps its share there instead of releasing it.
    std::vector<CMessageRev*>* keepShare = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GAMEMSG) {
            auto* received = reinterpret_cast<CMessageRev*>(wParam);
            const auto body = received->BodyBytes();
            m_seen->push_back({GetSafeHwnd(), received->Header().type, received->Header().length,
                               std::vector<std::uint8_t>(body.begin(), body.end()), received});
            if (onGameMessage)
                onGameMessage(*received);
            if (keepShare)
                keepShare->push_back(received);
            else
                received->Release();
            return 0;
        }
        if (message == WM_TIMER && m_ticks && wParam == 3)
            m_ticks->push_back(GetClock().NowMs());
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    std::vector<SeenMessage>* m_seen;
    std::vector<std::uint64_t>* m_ticks;
};
