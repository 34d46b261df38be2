#pragma once
// CVorChatImp: the chat pane, around the chat control (platform/ui/ChatCtrl.h). It sends the
// user's typed lines, shows received chat and the table notices, and is the sink through which
// the rest of the program writes lines: the connection's red lines, the host's instant and
// advert messages, the magic-action notices and links, the form of address of a picked person.
//
// Chat is never looped back: a typed line is sent (and shown only when the server echoes it),
// or, in local mode, while reconnecting or without the user's own record, dropped unseen.
// While the control could not be created every line operation does nothing. Game thread only.

#include "app/ChatRecords.h"
#include "app/VRoomImp.h"
#include "platform/ui/ChatCtrl.h"

#include <cstdint>
#include <memory>

struct PlayerRecord;

// The control's child id inside its view.
inline constexpr UINT ChatControlId = 0x8010;

class CVorChatImp : public CVRoomImp {
public:
    CVorChatImp();
    ~CVorChatImp() override;

    void Init() override {}
    void ApplyConfig() override {}
    // Keeps both windows and creates the control inside `parent`; a failure shows
    // "创建聊天错误" and gives FALSE (the pane then stays without a control).
    BOOL Create(CWnd* parent, CWnd* owner) override;
    // Moves the control without changing its z-order; nothing without a control.
    void Move(int x, int y, int width, int height) override;
    // 1 when the control was made, else 0; a control made before is destroyed first.
    virtual int CreateControl(CWnd* parent);
    // The user's own record in the player registry, or nullptr.
    virtual PlayerRecord* GetMe();
    // A received MSG_CHAT is shown (1); 0 for every other type and for a body too short.
    virtual BOOL OnGameMessage(std::int16_t type, std::int32_t length, const std::uint8_t* body);
    // The control's send event: frames the user's line and sends it (see the class comment).
    virtual void SendChat(const ChatFontInfo* font, LPARAM unused, const char* text);
    // Swaps the record's red and blue bytes in place (0x00BBGGRR to 0x00RRGGBB), then shows the
    // text linked to `linkText`.
    virtual void AddLinkLine(ChatFontInfo* font, const char* linkText, const char* text);
    // A line that is highlighted when its about id is the user's own id.
    virtual void AddUserLine(const ChatFontInfo* font, const char* text);
    virtual void AddLine(const ChatFontInfo* font, const char* text);
    // Into the user's input line, at its caret.
    virtual void InsertInputText(const char* text);
    // The control's action-link line.
    void AddActionLinkLine(const ChatActionLink* link);

    // The control; nullptr while it has no window.
    CChatCtrl* GetChatControl() const;

private:
    std::unique_ptr<CChatCtrl> m_pChat;
};
