#pragma once
// CStartGame: the host automation object. The hall (or local play, in-process) calls its 27
// methods to hand over the table and to open the game window; the object keeps no state of its
// own and writes the process-wide table words, the host settings (app/HostSettings.h), the
// application object's table settings and the player registry. Every method returns S_OK: a
// record the bus could not carry whole is refused before it gets here (app/StartGameServer.h).
//
// Each object holds one module lock from construction to destruction. The window work goes
// through the installed IHostWindow (app/HostWindow.h). Game thread only; Join_Team runs a modal
// loop, during which further calls, on this object or others, are served.

#include "app/HostRecords.h"
#include "platform/base/WinTypes.h"

#include <cstdint>

// Where the object raises AgreeOrNot; not owned.
class IStartGameEvents {
public:
    virtual ~IStartGameEvents() = default;
    virtual void AgreeOrNot(std::int16_t roomno, std::int16_t isagree, std::int32_t joined_id) = 0;
};

class CStartGame {
public:
    CStartGame();
    CStartGame(const CStartGame&) = delete;
    CStartGame& operator=(const CStartGame&) = delete;
    // Clears the application's HostInterface when it names this object.
    ~CStartGame();

    // The sink of AgreeOrNot (the bus adapter's); nullptr raises nothing.
    void SetEventSink(IStartGameEvents* sink) { m_events = sink; }

    // Pointer arguments may be null where the hall may pass none (SetProxy's user name and
    // password, AddRoomInfo's levels); a null text elsewhere is taken as empty.
    HRESULT ShowWindow();
    HRESULT AddPerson(const PERSON* per);
    HRESULT SetMe(const GAMESTR* str);
    HRESULT SetSeatNum(std::int16_t num);
    HRESULT SetGameSockIp(const GAMESTR* ipstr, std::int16_t port);
    HRESULT SetChatSockIp(const GAMESTR* ipstr, std::int16_t port);
    HRESULT AddRoomInfo(std::int16_t deskno, std::int16_t levelnum, const std::int16_t* levels);
    HRESULT SetWatchStyle(std::int16_t iswatch);
    HRESULT SetFontFactor(const GAMESTR* fontstr, std::int32_t fontcharset);
    HRESULT SetSubType(std::int16_t servicetype, std::int16_t gametype, std::int16_t subtype,
                       std::int16_t termtype);
    HRESULT SetAdvUrl(const GAMESTR* gameadv, const GAMESTR* tableadv);
    HRESULT SetProxyStyle(std::int16_t isuseproxy, std::int16_t issock4, std::int16_t ispasswd);
    HRESULT SetProxy(const GAMESTR* ipstr, std::int16_t port, const GAMESTR* username,
                     const GAMESTR* passwd);
    HRESULT SetListHead(const BIG_GAMESTR* listhead, std::int16_t size);
    HRESULT SetComInfo(const GAMESTR* cominfo);
    HRESULT SetReviewFileName(const GAMESTR* filename);
    HRESULT SetDoubleStyle(std::int16_t isdouble);
    HRESULT SetDllFileName(const GAMESTR* filename);
    HRESULT SetCurrentDirectory(const GAMESTR* filename);
    HRESULT Join_Team(const GAMESTR* username, std::int32_t joined_id);
    HRESULT SetAdvMessage(const BIG_GAMESTR* chatinfo, std::int16_t size, const GAMESTR* linkstr,
                          const BIG_GAMESTR* chatstr);
    HRESULT SetLevel(std::int32_t score_per_level);
    HRESULT AddLevelInfo(const GAMESTR* info);
    HRESULT AddRoomInfo1(std::int16_t deskno, std::int16_t sendtime, std::int16_t roomid);
    HRESULT SetMyID(std::int32_t id);
    HRESULT ShowInstantMessage(std::int32_t fromid, std::int32_t toid, const BIG_GAMESTR* message,
                               std::int16_t size);
    HRESULT SetPageUrl(const GAMESTR* pageurl, const GAMESTR* helpurl);

private:
    IStartGameEvents* m_events = nullptr;
};
