/*
 * Receives the calls of the game hall and stores what they carry in shared state: the words
 * SeatCount, DeskNo, RoomId and their like, ConnectSettings, the player manager and the
 * application object. Calls that show something go through the installed host window and do
 * nothing while there is none. Each method returns S_OK even when it drops its input, so the hall
 * cannot tell from the result. ShowWindow makes the object the application's HostInterface, and
 * the destructor takes that pointer back. Values that the window or skin reads when it is built
 * should arrive before ShowWindow.
 */
#include "app/StartGame.h"

#include "app/ExeModule.h"
#include "app/HostSettings.h"
#include "app/HostWindow.h"
#include "app/TavironApp.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Gbk.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A borrowed pointer: nothing here deletes it, and it is null until InstallHostWindow sets it.
// Whoever installs a window has to install null before destroying it.
IHostWindow* g_hostWindow = nullptr;

// Lets the setters below treat a null record as an empty text, so passing null clears the stored
// value.
std::string TextOf(const GAMESTR* record) {
    return record != nullptr ? GameStrText(*record) : std::string();
}

// A 100-byte page address: at most 99 bytes of the text, terminated.
void CopyAddress(char (&target)[100], const GAMESTR* record) {
    // Cleared first, so a null record leaves an empty address and a shorter one leaves no remains
    // of the last. The array reference in the signature makes sizeof give 100 and not a pointer's
    // size.
    std::memset(target, 0, sizeof target);
    if (record != nullptr) {
        CopyBounded(target, sizeof target, record->str, sizeof record->str);
    }
}

} // namespace

void InstallHostWindow(IHostWindow* window) {
    g_hostWindow = window;
}

IHostWindow* GetHostWindow() {
    return g_hostWindow;
}

CStartGame::CStartGame() {
    // One Lock for each object, balanced by the Unlock in the destructor; a further constructor
    // would need its own.
    ExeModule().Lock();
}

CStartGame::~CStartGame() {
    // Cleared only if it still points to this object, since a later ShowWindow on another object
    // may have replaced it. Without the check, destroying the older object would cut off the newer
    // one.
    if (CTavironApp* app = GetTavironApp(); app != nullptr && app->HostInterface == this) {
        app->HostInterface = nullptr;
    }
    ExeModule().Unlock();
}

HRESULT CStartGame::ShowWindow() {
    if (CTavironApp* app = GetTavironApp()) {
        // Set before the window is shown, so code that runs inside ShowGameWindow already finds
        // the object. It is set even when no window is installed.
        app->HostInterface = this;
    }
    if (IHostWindow* window = GetHostWindow()) {
        window->ShowGameWindow();
    }
    return S_OK;
}

HRESULT CStartGame::AddPerson(const PERSON* per) {
    if (per == nullptr) {
        return S_OK;
    }
    PlayerRecord record;
    // The initial values must come first, as the conversion then writes the person's data over
    // them.
    InitPersonRecord(record);
    PlayerRecordFromPerson(record, *per);
    // Only the watcher status is kept; any other value the hall sends is stored as ROLE_PLAYER.
    if (record.status != ROLE_WATCHER) {
        record.status = ROLE_PLAYER;
    }
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
    return S_OK;
}

HRESULT CStartGame::SetMe(const GAMESTR* str) {
    const std::string name = TextOf(str);
    // A null record looks up the empty name. SetMyID is the counterpart that names the own player
    // by number.
    CSingletonGameParas::getPlayerManager()->SetMeByName(name.c_str());
    return S_OK;
}

HRESULT CStartGame::SetSeatNum(std::int16_t num) {
    // The skin picks its frame background by this word: 2 takes frmback2.bmp, any other count
    // frmback4.bmp. GetSkin loads only once, so a count set after its first call does not change
    // the picture.
    SeatCount = num;
    return S_OK;
}

HRESULT CStartGame::SetGameSockIp(const GAMESTR* ipstr, std::int16_t port) {
    // Only stores the address; no connection is opened here. A null record empties the address
    // while the port is still taken over.
    ConnectSettings.serverAddress = TextOf(ipstr);
    ConnectSettings.serverPort = port;
    return S_OK;
}

HRESULT CStartGame::SetChatSockIp(const GAMESTR*, std::int16_t) {
    // Accepts the chat address and keeps nothing of it.
    return S_OK;
}

HRESULT CStartGame::AddRoomInfo(std::int16_t deskno, std::int16_t, const std::int16_t* levels) {
    DeskNo = deskno;
    // A hall that names no levels leaves the room as it was.
    if (levels != nullptr) {
        // Only the first level is read, so a non-null array must have at least one element. The
        // desk number above is stored either way.
        RoomId = levels[0];
    }
    return S_OK;
}

HRESULT CStartGame::SetWatchStyle(std::int16_t iswatch) {
    // One number sets two words: 0 gives LocalMode 0 and a player, 1 gives 0 and a watcher, 2
    // gives 1 and a player. Other numbers act like 0.
    LocalMode = iswatch == 2 ? 1 : 0;
    PlayerRole = iswatch == 1 ? ROLE_WATCHER : ROLE_PLAYER;
    return S_OK;
}

HRESULT CStartGame::SetFontFactor(const GAMESTR*, std::int32_t) {
    return S_OK;
}

HRESULT CStartGame::SetSubType(std::int16_t servicetype, std::int16_t gametype,
                               std::int16_t subtype, std::int16_t termtype) {
    ServiceType = servicetype;
    GameType = gametype;
    SubType = subtype;
    // Only 1 and 2 are acted on, giving -1 and 0; with any other termtype HiddenPieces keeps its
    // earlier value.
    if (termtype == 1) {
        HiddenPieces = -1;
    } else if (termtype == 2) {
        HiddenPieces = 0;
    }
    return S_OK;
}

HRESULT CStartGame::SetAdvUrl(const GAMESTR* gameadv, const GAMESTR* tableadv) {
    // Each call replaces both addresses, so a null for one of them empties it and does not keep
    // the old text.
    CopyAddress(GameAdvUrl, gameadv);
    CopyAddress(TableAdvUrl, tableadv);
    return S_OK;
}

HRESULT CStartGame::SetProxyStyle(std::int16_t isuseproxy, std::int16_t issock4,
                                  std::int16_t ispasswd) {
    ConnectSettings.useProxy = isuseproxy;
    ConnectSettings.socks4 = issock4;
    ConnectSettings.proxyAuthentication = ispasswd;
    return S_OK;
}

HRESULT CStartGame::SetProxy(const GAMESTR* ipstr, std::int16_t port, const GAMESTR* username,
                             const GAMESTR* passwd) {
    ConnectSettings.proxyAddress = TextOf(ipstr);
    ConnectSettings.proxyPort = port;
    // User name and password change only as a pair: if either is null, both keep their earlier
    // values. The proxy address differs, as null empties it.
    if (username != nullptr && passwd != nullptr) {
        ConnectSettings.proxyUser = TextOf(username);
        ConnectSettings.proxyPassword = TextOf(passwd);
    }
    return S_OK;
}

HRESULT CStartGame::SetListHead(const BIG_GAMESTR* listhead, std::int16_t size) {
    CTavironApp* app = GetTavironApp();
    // A negative size has to be turned away before the cast below, where -1 would become the
    // largest std::size_t.
    if (app == nullptr || listhead == nullptr || size <= 0) {
        return S_OK;
    }
    // Limits the copy to the target: a size above the length of ListHead copies only that many
    // bytes. Bytes past the count keep what an earlier call left, and no terminator is added.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(size), sizeof app->ListHead);
    std::memcpy(app->ListHead, listhead->str, count);
    return S_OK;
}

HRESULT CStartGame::SetComInfo(const GAMESTR* cominfo) {
    // Without an application object the value is dropped and not kept for later; the setters below
    // that write to the application do the same.
    if (CTavironApp* app = GetTavironApp()) {
        app->ComInfo = TextOf(cominfo);
    }
    return S_OK;
}

HRESULT CStartGame::SetReviewFileName(const GAMESTR* filename) {
    if (CTavironApp* app = GetTavironApp()) {
        app->ReviewFileName = TextOf(filename);
    }
    return S_OK;
}

HRESULT CStartGame::SetDoubleStyle(std::int16_t isdouble) {
    if (CTavironApp* app = GetTavironApp()) {
        app->IsDouble = isdouble;
    }
    return S_OK;
}

HRESULT CStartGame::SetDllFileName(const GAMESTR* filename) {
    if (CTavironApp* app = GetTavironApp()) {
        app->DllFileName = TextOf(filename);
    }
    return S_OK;
}

HRESULT CStartGame::SetCurrentDirectory(const GAMESTR* filename) {
    if (CTavironApp* app = GetTavironApp()) {
        // Stores the text only; the working directory of the process does not change.
        app->CurrentDirectory = TextOf(filename);
    }
    return S_OK;
}

HRESULT CStartGame::Join_Team(const GAMESTR* username, std::int32_t joined_id) {
    IHostWindow* window = GetHostWindow();
    if (window == nullptr) {
        return S_OK;
    }
    // snprintf cuts the question to 199 bytes and terminates it, so a long user name shortens the
    // end of the sentence.
    char question[200];
    std::snprintf(question, sizeof question, "%s 邀请你加入他的团队，你同意吗？",
                  TextOf(username).c_str());
    // A refusal sends nothing back; only an acceptance reaches AgreeOrNot.
    if (!window->ConfirmInvitation(question)) {
        return S_OK;
    }
    // An acceptance by a user the registry does not know has no id to report.
    const PlayerRecord* me = CSingletonGameParas::getPlayerManager()->GetMe();
    if (me == nullptr || m_events == nullptr) {
        return S_OK;
    }
    // The event carries 16 bits of the id, so higher bits are lost: id 70000 is reported as 4464.
    // The joined id is handed back unchanged.
    m_events->AgreeOrNot(static_cast<std::int16_t>(me->id & 0xFFFF), 1, joined_id);
    return S_OK;
}

HRESULT CStartGame::SetAdvMessage(const BIG_GAMESTR* chatinfo, std::int16_t, const GAMESTR* linkstr,
                                  const BIG_GAMESTR* chatstr) {
    IHostWindow* window = GetHostWindow();
    if (window == nullptr || !window->HasGameFrame() || chatinfo == nullptr) {
        return S_OK;
    }
    // The hall's record is the display record's layout, in host order.
    ChatFontInfo font;
    InitChatFontInfo(font);
    // The copy below fills the struct byte for byte from the hall's record, so a changed field or
    // padding must stop the build and not shift the values.
    static_assert(sizeof font == 44);
    std::memcpy(&font, chatinfo->str, sizeof font);
    // The face name is read as a text by the pane: it ends inside its field.
    if (std::memchr(font.face, 0, sizeof font.face) == nullptr) {
        // Only a face name that fills its whole field gets here, and it loses its last byte to the
        // terminator.
        font.face[sizeof font.face - 1] = '\0';
    }
    window->AddAdvertLine(font, TextOf(linkstr),
                          chatstr != nullptr ? BigGameStrText(*chatstr) : std::string());
    return S_OK;
}

HRESULT CStartGame::SetLevel(std::int32_t score_per_level) {
    if (CTavironApp* app = GetTavironApp()) {
        app->ScorePerLevel = score_per_level;
    }
    return S_OK;
}

HRESULT CStartGame::AddLevelInfo(const GAMESTR* info) {
    if (CTavironApp* app = GetTavironApp()) {
        // Entries are appended in call order and a null record adds an empty one, so positions
        // stay in step with the calls. Nothing here empties the list.
        app->LevelInfos.push_back(TextOf(info));
    }
    return S_OK;
}

HRESULT CStartGame::AddRoomInfo1(std::int16_t deskno, std::int16_t sendtime, std::int16_t roomid) {
    DeskNo = deskno;
    // Unlike AddRoomInfo, the room is always replaced. Desk and room are stored even without an
    // application object; only the send time is then lost.
    RoomId = roomid;
    if (CTavironApp* app = GetTavironApp()) {
        app->SendTime = sendtime;
    }
    return S_OK;
}

HRESULT CStartGame::SetMyID(std::int32_t id) {
    // The sign bit is kept as data: -1 becomes 4294967295.
    CSingletonGameParas::getPlayerManager()->SetMyId(static_cast<std::uint32_t>(id));
    return S_OK;
}

HRESULT CStartGame::ShowInstantMessage(std::int32_t, std::int32_t, const BIG_GAMESTR* message,
                                       std::int16_t) {
    IHostWindow* window = GetHostWindow();
    if (window == nullptr || !window->HasGameFrame() || message == nullptr) {
        return S_OK;
    }
    // The line holds at most 199 bytes, cut before a character rather than inside one.
    const std::string text = BigGameStrText(*message);
    ChatFontInfo font;
    InitChatFontInfo(font);
    font.colour = 255;
    font.styles[0] = 1;
    font.styles[1] = 1;
    // If a two-byte character takes bytes 199 and 200, the line ends after 198 bytes; a text of up
    // to 199 bytes made of whole characters is passed on complete.
    window->AddChatLine(font, text.substr(0, GbkWholeCharacterPrefix(text, 199)));
    return S_OK;
}

HRESULT CStartGame::SetPageUrl(const GAMESTR* pageurl, const GAMESTR* helpurl) {
    // Works like SetAdvUrl: both addresses are replaced, cut to 99 bytes, and emptied by null.
    CopyAddress(PageUrl, pageurl);
    CopyAddress(HelpUrl, helpurl);
    return S_OK;
}
