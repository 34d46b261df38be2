// The frame's connection to the game server: the connect (direct or through a proxy), the login,
// the two-phase reading of every message, the table-level messages, the broadcast and the three
// timers that keep the connection alive or replace it.
#include "app/HostSettings.h"
#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/DebugOutput.h"
#include "platform/ui/MessageBox.h"
#include "platform/window/Application.h"
#include "protocol/BodyRecords.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiveRules.h"
#include "protocol/RecordWire.h"
#include "protocol/SequenceCounters.h"
#include "window/DialogInformation.h"
#include "window/DialogVerify.h"
#include "window/GameCloseDialog.h"
#include "window/MainFrame.h"

#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Posted by a connect the control refused at once; wParam is the connect it belongs to.
constexpr UINT WM_CONNECT_REFUSED = WM_USER + 201;

// Each header read asks for exactly this many bytes, and OnHeader takes any other count as a
// broken stream.
constexpr std::int32_t headerBytes = static_cast<std::int32_t>(MessageHeaderSize);

constexpr const char* noUserIdText = "无法获得用户号！";
constexpr const char* connectFailedLine = "没能成功连上游戏服务器！！";
constexpr const char* reconnectingLine = "正在断线重连，请稍后……";
constexpr const char* cannotConnectText = "不能连接服务器，游戏结束";
constexpr const char* gameCaption = "zezi-Lanvik游戏";
constexpr const char* kickedText = "你的账号已经在别处登陆了,关闭游戏";
constexpr const char* loginRefusedText = "用户\"%s\"连接失败，游戏结束！";
constexpr const char* quitRequestPrompt = "对方请求退出，你同意么？";
constexpr const char* quitWarningText = "请不要中途退出，下玩这把好吧！";

// Picks the notice for a leave reason; a reason without its own case gets the general ending text.
// The texts for 6 and for the default hold no %s, so WithName passes them through unchanged.
const char* LeaveText(std::int16_t reason) {
    switch (reason) {
    case 1:
        return "用户“%s”强行退出,游戏结束!";
    case 2:
        return "用户“%s”断线无法重连,游戏结束!";
    case 4:
        return "用户“%s”金币值太低,不能进行下一局，游戏结束!";
    case 5:
        return "用户“%s”关数太低,不能进行下一局，游戏结束!";
    case 6:
        return "本局游戏被解散，游戏结束!";
    default:
        return "游戏结束！";
    }
}

// The text with its one %s (if any) replaced by the name.
std::string WithName(const char* text, const char* name) {
    std::string result = text;
    if (const auto at = result.find("%s"); at != std::string::npos) {
        result.replace(at, 2, name);
    }
    return result;
}

// Ports travel as 16-bit numbers from the host and mean 0..65535.
std::int32_t PortOf(std::int32_t port) {
    return static_cast<std::uint16_t>(port);
}

} // namespace

// Starts one connect and returns without waiting for its outcome. OnSockConnect continues from
// there, whether the control reports the outcome or WM_CONNECT_REFUSED stands in for it.
void CMainFrame::ConnectGameServer() {
    if (LocalMode == 1) {
        return;
    }
    // A new number makes any refusal still in the message queue stale; WindowProc drops it instead
    // of counting it against this connect.
    ++m_nConnectAttempt;
    bool started = false;
    if (m_pSocket) {
        m_pSocket->Reset();
        const ConnectSettingsRecord& settings = ConnectSettings;
        // The proxy kind follows from two settings. With socks4 at 0 it is kind 1; at 1 it is kind
        // 2, or 3 when authentication is on; any other value gives kind 4, with credentials only
        // when authentication is on. It has to be set between Reset and Connect.
        if (settings.useProxy != 0) {
            const std::int32_t proxyPort = PortOf(settings.proxyPort);
            if (settings.socks4 == 0) {
                m_pSocket->SetProxy(1, settings.proxyAddress, proxyPort);
            } else if (settings.socks4 == 1) {
                if (settings.proxyAuthentication == 0) {
                    m_pSocket->SetProxyWithCredentials(2, settings.proxyAddress, proxyPort, "", "");
                } else {
                    m_pSocket->SetProxyWithCredentials(3, settings.proxyAddress, proxyPort,
                                                       settings.proxyUser, settings.proxyPassword);
                }
            } else if (settings.proxyAuthentication == 0) {
                m_pSocket->SetProxy(4, settings.proxyAddress, proxyPort);
            } else {
                m_pSocket->SetProxyWithCredentials(4, settings.proxyAddress, proxyPort,
                                                   settings.proxyUser, settings.proxyPassword);
            }
        }
        started = m_pSocket->Connect(settings.serverAddress, PortOf(settings.serverPort));
    }
    // Posting instead of calling lets the caller finish first: OnReceiveWatchdog still has its
    // notice line to write and its retry limit to check after this returns. Without a window there
    // is nothing to post to, and the refusal is dropped.
    if (!started && m_hWnd != 0) {
        // Reported as the control reports a failure, so that the retry ladder runs.
        PostMessage(WM_CONNECT_REFUSED, m_nConnectAttempt);
    }
}

// Turns a posted refusal into a failed connect if it belongs to the latest attempt. If attempt 4
// was refused and ResetControl has since raised the number to 5, the message carrying 4 is
// swallowed.
LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CONNECT_REFUSED) {
        if (static_cast<std::uint32_t>(wParam) == m_nConnectAttempt) {
            OnSockConnect(0);
        }
        return 0;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
}

// The attempt number goes up here as well, so that a refusal posted before the reset cannot start
// another retry afterwards.
void CMainFrame::ResetControl() {
    ++m_nConnectAttempt;
    if (m_pSocket) {
        m_pSocket->Reset();
    }
}

// Reading is on request: after the login each handler asks for the next piece itself, and a path
// that does not ask stops the stream. Without a control the request is dropped.
void CMainFrame::ReadBytes(std::int32_t count) {
    if (m_pSocket) {
        m_pSocket->ReadBytes(count);
    }
}

// Status 1 logs in and starts the reading, status 0 arranges a retry, and any other value is
// ignored.
void CMainFrame::OnSockConnect(std::int16_t status) {
    if (m_bAllowClose != 0) {
        return; // the table has ended; the window is closing
    }
    if (status == 1) {
        CCommunicationLayer::Instance()->SetConnected(true);
        Reconnecting = 0;
        // The old connection may have broken off between a header and its body. Left at 0, the
        // phase would send the new stream's first header to OnBody.
        m_bReceivePhase = 1;
        CPlayerManager* players = CSingletonGameParas::getPlayerManager();
        const PlayerRecord* me = players->GetMe();
        // The timers stop before the box opens, because the box runs a message loop in which an
        // expiring timer would start a reconnect.
        if (me == nullptr) {
            // Nothing to log in with: the table cannot be joined.
            KillTimer(KeepAliveTimerId);
            KillTimer(loginTimerId);
            KillTimer(watchdogTimerId);
            AfxMessageBox(noUserIdText);
            EndGame();
            return;
        }
        // The login names the user by id and carries his desk, seat and watch number with the
        // three type words, so the same code serves a first login and one after a reconnect.
        LoginBody login;
        login.userId = static_cast<std::int32_t>(me->id);
        login.deskNo = DeskNo;
        login.seat = me->seatno;
        login.watchNo = me->watchno;
        login.serviceType = ServiceType;
        login.gameType = GameType;
        login.subType = SubType;
        MessageHeader header;
        InitMessageHeader(header);
        header.type = MSG_LOGIN;
        header.length = static_cast<std::int32_t>(WireSize<LoginBody>);
        CCommunicationLayer::Instance()->SendGameMessage(&header, &login);
        // The first read of the connection. From here each header asks for its body or the next
        // header, and each body for the next header.
        ReadBytes(headerBytes);
        // The retry count goes back to 0 only when the login is answered: a server that
        // accepts connections but never answers must still end the table.
        SetTimer(loginTimerId, loginTimeoutMs);
    } else if (status == 0) {
        // The retry is left to the watchdog timer, set to 5 seconds instead of 45. Its expiry runs
        // OnReceiveWatchdog, which counts the attempt and connects again, so a server that stays
        // down is given up at the third expiry.
        ResetSequences();
        Reconnecting = 1;
        KillTimer(watchdogTimerId);
        SetTimer(watchdogTimerId, retryDelayMs);
        AddNoticeLine(connectFailedLine);
    }
}

// Takes every data event of the control and sends it on by phase. Once closing is allowed, data is
// ignored and no timer is started again.
void CMainFrame::OnSockReceive(const BYTE* data, std::int32_t count) {
    if (m_bAllowClose != 0) {
        return;
    }
    // Each arrival restarts the 45 seconds, so the watchdog expires only after that long without
    // any data, however slow the messages are.
    KillTimer(watchdogTimerId);
    SetTimer(watchdogTimerId, watchdogMs);
    if (m_bReceivePhase == 1) {
        OnHeader(data, count);
    } else {
        OnBody(data, count);
    }
}

void CMainFrame::OnHeader(const BYTE* data, std::int32_t count) {
    if (data == nullptr || count != headerBytes) {
        OnReceiveWatchdog(); // the stream can no longer be framed
        return;
    }
    const ReceivedHeader header =
        CheckReceivedHeader(std::span<const std::uint8_t, MessageHeaderSize>(data, headerBytes));
    if (!header.lengthAccepted) {
        OnReceiveWatchdog();
        return;
    }
    // The body event brings bare bytes, so type and length are kept here for OnBody.
    m_nMessageType = header.type;
    m_nMessageLength = header.length;
    char trace[80];
    std::snprintf(trace, sizeof trace, "game receive head: type=%d,length=%d\n",
                  static_cast<int>(header.type), static_cast<int>(header.length));
    OutputDebugString(trace);

    // Moves are counted from their headers, before their bodies are read, and only while
    // CatchUpMode is 2. A new begin mark restarts the count, which stops at 32767 instead of
    // overflowing.
    if (header.type == MSG_CATCHUP_BEGIN) {
        PendingMoves = 0;
        CatchUpMode = 2;
    } else if (header.type == MSG_MOVE && CatchUpMode == 2 &&
               PendingMoves < std::numeric_limits<std::int16_t>::max()) {
        ++PendingMoves;
    }
    // A message without a body is complete here: the phase stays 1 and the next header is
    // requested at once. Of these only the two catch-up marks are broadcast, with no body pointer;
    // HandleTableMessage does not see them.
    if (header.length == 0) {
        if (header.type == MSG_CATCHUP_END || header.type == MSG_CATCHUP_BEGIN) {
            MessageHeader bodiless;
            InitMessageHeader(bodiless);
            bodiless.type = static_cast<std::int16_t>(header.type);
            bodiless.length = 0;
            DispatchToReceivers(bodiless, nullptr);
        }
        ReadBytes(headerBytes);
    } else {
        ReadBytes(header.length);
        // Phase 0 sends the next data event to OnBody, which expects exactly header.length bytes.
        m_bReceivePhase = 0;
    }
    // The next read is already requested, so messages go on arriving while the box is open. The
    // flag keeps further mismatches from stacking boxes on top of it.
    if (!header.digestMatches && !m_bDigestBoxOpen) {
        char text[80];
        std::snprintf(text, sizeof text, "信息传输错误！type=%d,length=%d\n",
                      static_cast<int>(header.type), static_cast<int>(header.length));
        m_bDigestBoxOpen = true;
        AfxMessageBox(text);
        m_bDigestBoxOpen = false;
    }
}

// Finishes a message in a fixed order: table rules, phase, broadcast, next read, and last whatever
// may open a window.
void CMainFrame::OnBody(const BYTE* data, std::int32_t count) {
    if (data == nullptr || count != m_nMessageLength) {
        OnReceiveWatchdog();
        return;
    }
    // The copy keeps the bytes valid through the broadcast and the next read, whatever the control
    // does with its own buffer.
    const std::vector<std::uint8_t> body(data, data + count);
    const std::uint32_t type = m_nMessageType;
    TableOutcome outcome = HandleTableMessage(type, body);
    // Back to 1 before the next read and before any dialog, since the next header may arrive while
    // a dialog's message loop runs.
    m_bReceivePhase = 1;
    if (outcome.broadcast) {
        MessageHeader header;
        InitMessageHeader(header);
        // The early chat type is broadcast as MSG_CHAT, so receivers meet a single chat type.
        header.type = static_cast<std::int16_t>(type == MSG_CHAT_EARLY ? MSG_CHAT : type);
        header.length = count;
        DispatchToReceivers(header, body.data());
    }
    if (outcome.readOn) {
        ReadBytes(headerBytes);
    }
    if (outcome.afterwards) {
        outcome.afterwards();
    }
}

// Applies what a message means for the table itself and returns what OnBody has to do. A type
// without a case, or a body that fails to parse in most cases, keeps the defaults: broadcast and
// read on.
CMainFrame::TableOutcome CMainFrame::HandleTableMessage(std::uint32_t type,
                                                        std::span<const std::uint8_t> body) {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    TableOutcome outcome;
    // Ends the table: no broadcast and nothing more read, unless the caller says otherwise.
    const auto ending = [&outcome](std::function<void()> afterwards) {
        outcome.broadcast = false;
        outcome.readOn = false;
        outcome.afterwards = std::move(afterwards);
    };
    // Used before an ending that shows a dialog, in whose message loop a timer could otherwise
    // reconnect.
    const auto killTimers = [this] {
        KillTimer(KeepAliveTimerId);
        KillTimer(loginTimerId);
        KillTimer(watchdogTimerId);
    };

    switch (type) {
    case MSG_USER_ENTER: {
        // Without the user's own record the table ends on any enter message, before the body is
        // looked at.
        const PlayerRecord* me = players->GetMe();
        if (me == nullptr) {
            ending([this] { EndGame(); });
            break;
        }
        const auto status = ParseBody<UserStatusBody>(body);
        if (!status || static_cast<std::uint32_t>(status->userId) != me->id) {
            break;
        }
        // {user, refusal, role}
        if (status->first == 1 || status->first == 2) {
            ending([this] { EndGame(); });
        } else {
            PlayerRole = (status->second == 1 || status->second == 2) ? ROLE_PLAYER : ROLE_WATCHER;
        }
        break;
    }
    case MSG_LOGIN_RESULT: {
        // Any answer stops the login time-out, even one whose body does not parse; the retry count
        // is cleared only by a result other than 0.
        KillTimer(loginTimerId);
        const auto result = ParseBody<LoginResultBody>(body);
        if (!result) {
            break;
        }
        if (result->result != 0) {
            m_nRetryCount = 0;
            break;
        }
        // The id is captured, not the record, and looked up again when the dialog opens. If the
        // user is unknown by then, the table ends without a dialog.
        const std::uint32_t userId = static_cast<std::uint32_t>(result->userId);
        // Nothing may reconnect and log in again under the confirmation.
        killTimers();
        // The confirmation comes first: once the table has ended the window may close at any
        // time, and the dialog must not outlive its owner.
        ending([this, userId] {
            if (const PlayerRecord* person =
                    CSingletonGameParas::getPlayerManager()->FindById(userId)) {
                CDialogVerify dialog(this);
                dialog.SetText(WithName(loginRefusedText, person->nickname).c_str());
                dialog.DoModal();
            }
            EndGame();
        });
        break;
    }
    case MSG_KICKED:
        GameState = 4;
        killTimers();
        ending([this] {
            AfxMessageBox(kickedText);
            EndGame();
        });
        break;
    case MSG_SEQUENCES:
        if (const auto sequences = ParseBody<SequenceBody>(body)) {
            CCommunicationLayer::Instance()->TakeInSequenceMessage(*sequences);
        }
        break;
    case MSG_LEAVE: {
        killTimers();
        const auto status = ParseBody<UserStatusBody>(body);
        // A body that does not parse gives user 0 and reason 0. The table ends all the same; the
        // notice depends on finding the user.
        const std::uint32_t userId = status ? static_cast<std::uint32_t>(status->userId) : 0;
        const std::int16_t reason = status ? status->second : 0;
        ending([this, userId, reason] {
            if (const PlayerRecord* person =
                    CSingletonGameParas::getPlayerManager()->FindById(userId)) {
                ShowNotice(WithName(LeaveText(reason), person->username));
            }
            GameState = 4;
            EndGame();
        });
        break;
    }
    case MSG_USER_LEAVE: {
        const auto leave = ParseBody<UserLeaveBody>(body);
        const PlayerRecord* me = players->GetMe();
        // The user's own leave is still broadcast, but nothing more is read and the window closes.
        // Another user's leave is only passed on to the receivers.
        if (leave && me != nullptr && static_cast<std::uint32_t>(leave->userId) == me->id) {
            outcome.readOn = false;
            outcome.afterwards = [this] { EndGame(); };
        }
        break;
    }
    case MSG_QUIT_REQUEST: {
        const auto request = ParseBody<UserStatusBody>(body);
        // The requester's own copy is not answered. For the others the dialog is modeless, so the
        // game and the reading go on while the question stands.
        if (request && request->first != players->GetMySeat()) {
            const std::int16_t seat = request->first;
            outcome.afterwards = [seat] {
                // The dialog belongs to its window from here on.
                auto* dialog = new CGameCloseDialog();
                dialog->SetRequestMode(false);
                dialog->m_nRequesterSeat = seat;
                dialog->SetPrompt(quitRequestPrompt);
                dialog->ShowModeless();
            };
        }
        break;
    }
    case MSG_QUIT_WARNING: {
        const auto warning = ParseBody<QuitWarningBody>(body);
        const PlayerRecord* me = players->GetMe();
        if (warning && me != nullptr && static_cast<std::uint32_t>(warning->userId) == me->id) {
            outcome.afterwards = [this] { ShowNotice(quitWarningText); };
        }
        break;
    }
    // The person list counts as an answer to the login too: it stops the time-out and clears the
    // retry count.
    case MSG_PERSON_LIST:
        KillTimer(loginTimerId);
        m_nRetryCount = 0;
        break;
    default:
        break;
    }
    return outcome;
}

// Returns only when the notice is closed, so an EndGame placed after it waits for the user.
void CMainFrame::ShowNotice(const std::string& text) {
    CDialogInformation notice(this);
    notice.SetText(text.c_str());
    notice.DoModal();
}

void CMainFrame::OnTimer(UINT_PTR id) {
    switch (id) {
    case KeepAliveTimerId:
        CCommunicationLayer::Instance()->SendKeepAlive();
        break;
    case watchdogTimerId:
        OnReceiveWatchdog();
        break;
    case loginTimerId:
        OnLoginTimeout();
        break;
    default:
        CFrameWnd::OnTimer(id);
        break;
    }
}

// Replaces the connection and counts the attempt. Expiries 1 and 2 reconnect; at 3 the count is
// cleared, GameState becomes 3 and the game ends. The connect begun on that third round has no
// effect, because OnSockConnect returns once closing is allowed.
void CMainFrame::OnReceiveWatchdog() {
    KillTimer(watchdogTimerId);
    ++m_nRetryCount;
    ResetControl();
    ResetSequences();
    Reconnecting = 1;
    m_bReceivePhase = 1;
    ConnectGameServer();
    AddNoticeLine(reconnectingLine);
    if (m_nRetryCount >= maxRetries) {
        m_nRetryCount = 0;
        GameState = 3;
        EndGame();
    }
}

// Shares its count with the watchdog: two silent connections followed by one unanswered login
// reach the limit of 3 as well.
void CMainFrame::OnLoginTimeout() {
    ++m_nRetryCount;
    ResetControl();
    Reconnecting = 1;
    m_bReceivePhase = 1;
    ConnectGameServer();
    if (m_nRetryCount >= maxRetries) {
        m_nRetryCount = 0;
        GameState = 3;
        KillTimer(loginTimerId);
        MessageBox(m_hWnd, cannotConnectText, gameCaption, MB_OK | MB_ICONINFORMATION);
        EndGame();
    } else {
        // A window timer repeats until it is killed. The next successful connect sets it again
        // along with its login.
        KillTimer(loginTimerId);
    }
}

// Dropped when the view does not exist yet or the frame is not the main window, so the connection
// code can call it at any stage.
void CMainFrame::AddNoticeLine(const char* text) {
    if (AfxGetMainWnd() != this || m_wndView.GetSafeHwnd() == 0) {
        return;
    }
    ChatFontInfo font{};
    font.colour = 255;
    font.styles[0] = 1;
    font.styles[1] = 1;
    m_wndView.AddChatLine(font, text);
}
