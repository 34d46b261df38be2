#pragma once
// CBaseChatView: the chat view, a plain child window of the main view (id 222) that holds the
// chat pane and takes the game messages after the board: received chat lines and the table
// notices of people entering, going off line, leaving, the anti-addiction notices. The control
// covers its whole client area. Game thread only.

#include "social/VorChatImp.h"

#include "platform/window/Wnd.h"

class CMessageRev;
class CMainFrame;

inline constexpr UINT ChatViewId = 222;

class CBaseChatView : public CWnd {
public:
    CBaseChatView() = default;
    ~CBaseChatView() override;

    // A visible child of `parent` with the view's id.
    BOOL Create(CWnd* parent, UINT id = ChatViewId);

    CVorChatImp& GetChatImp() { return m_chatImp; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The frame whose receiver list the view joins: the top-level window when it is the main
    // frame. Tests and the main view may name another before the view is created.
    void SetMainFrame(CMainFrame* frame) { m_pFrame = frame; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void OnGameMessage(CMessageRev* message);
    void OnChatSend(const NMCHATSEND& send);
    void OnActionLink(const NMCHATACTIONLINK& link);

private:
    // The notices, each on a body already known to be long enough.
    void OnUserEnter(const std::uint8_t* body, std::size_t length);
    void OnUserOffline(const std::uint8_t* body, std::size_t length);
    void OnUserLeave(const std::uint8_t* body, std::size_t length);
    void OnAntiAddiction(const std::uint8_t* body, std::size_t length);
    void OnPersonEnter(const std::uint8_t* body, std::size_t length);
    void WriteNotice(std::uint32_t colour, const std::string& text);

    CVorChatImp m_chatImp;
    CMainFrame* m_pFrame = nullptr;
};

// The frame that owns the receiver list for a view: `preset` when given, else the view's
// top-level window when that is a CMainFrame; nullptr otherwise.
CMainFrame* FindMainFrame(CWnd* view, CMainFrame* preset);
