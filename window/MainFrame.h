#pragma once
// CMainFrame: the game's one top-level window. It has no caption, border or menu that shows: its
// window region is a rounded rectangle over exactly its client area, which the main view fills,
// and maximised its caption lies above the screen's top edge. It hosts the hall's socket control
// (the connection code runs in the frame) and owns the list of windows that take the received
// game messages, broadcasting each message to them in the order they registered (main view,
// button bar, board, chat view, info view).
//
// Closing goes through the close rules (ApplyLeaveRules): only after EndGame has allowed it
// does a close request close the window at once; otherwise the server is first told that the
// user leaves, or the leave dialog decides. Game thread only.

#include "platform/net/SocketControl.h"
#include "platform/ui/FrameWnd.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/ReceiverList.h"
#include "window/MainView.h"

#include <functional>
#include <memory>

class CMainFrame : public CFrameWnd, public ICommunicationHost, private ISocketControlEvents {
public:
    // The child id and the window name of the socket control's host window, and the main view's
    // child id.
    static constexpr UINT socketControlId = 0x5001;
    static constexpr const char* socketControlName = "GameVorSock";
    static constexpr UINT mainViewId = 332;

    // How the leave dialog of the close rules is shown, and how a leave that was sent ends.
    enum class LeaveDialogMode { Modal, Modeless };
    enum class LeaveEnding { CloseWindow, EndGame };

    CMainFrame() = default;
    // Empties the receiver list and destroys the view and the socket control's host window.
    ~CMainFrame() override;

    // Appends the window; each window registers once, for the life of the frame.
    void AddReceiver(HWND window) { m_receivers.AddReceiver(window); }
    // Posts one shared message (type and length from the header, host order; the body as
    // received) to every receiver; see ReceiverList for the reference count.
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        m_receivers.DispatchToReceivers(header, body);
    }
    const std::vector<HWND>& Receivers() const { return m_receivers.Receivers(); }

    // Allows closing and posts WM_CLOSE to the application's main window (when there is one).
    // Nothing takes the permission back.
    void EndGame();
    bool IsCloseAllowed() const { return m_bAllowClose != 0; }

    // The close rules after the permission of EndGame: a watcher leaves at once; with an
    // opponent off line the user is asked first (Cancel changes nothing); a player during a
    // running, connected network game gets the leave dialog in `mode`, which decides; anyone else
    // leaves at once. A leave that was sent ends the window as `ending` says. Without the user's
    // own record nothing is sent, and the rest happens all the same.
    void ApplyLeaveRules(LeaveDialogMode mode, LeaveEnding ending);

    // Always maximised, whatever the command.
    void ActivateFrame(int command = -1) override;

    // The connection: reset, the proxy from ConnectSettings, then the connect to the game
    // server; the outcome arrives as the control's connect event. Nothing in local mode. A
    // connect the control refuses at once (or no control at all) is reported as a failed
    // connect, after this call has returned.
    void ConnectGameServer();

    // The connection's timers on the frame: keep-alive, login time-out, receive watchdog.
    static constexpr UINT_PTR loginTimerId = 6;
    static constexpr UINT_PTR watchdogTimerId = 7;
    static constexpr UINT loginTimeoutMs = 150000;
    static constexpr UINT watchdogMs = 45000;
    static constexpr UINT retryDelayMs = 5000;
    // The third consecutive time-out without an answered login ends the table.
    static constexpr std::int16_t maxRetries = 3;

    // 1 while the next data event is a header, 0 while it is the current message's body.
    BYTE ReceivePhase() const { return m_bReceivePhase; }
    std::int16_t RetryCount() const { return m_nRetryCount; }
    ISocketControl* SocketControl() const { return m_pSocket.get(); }

    CMainView& GetMainView() { return m_wndView; }
    CWnd& GetSocketHostWindow() { return m_wndSocketHost; }

    // ICommunicationHost. The socket control's interface comes with the connection code; until a
    // control is there, nothing can be sent.
    bool SendFrame(std::span<const std::uint8_t> frame) override;
    HWND KeepAliveWindow() const override { return m_hWnd; }

protected:
    // No document name in the title, topmost when the option says so, neither border nor client
    // edge.
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The socket control's host window; no view from a template.
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
    // After the base (and so the client), the main view as child 332; the menu goes.
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnGetMinMaxInfo(MINMAXINFO* info) override;
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params) override;
    // The caption and frame are never painted.
    BOOL OnNcActivate(BOOL active) override;
    // The main view paints the whole client area.
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnClose() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // ISocketControlEvents.
    void OnSockConnect(std::int16_t status) override;
    void OnSockReceive(const BYTE* data, std::int32_t count) override;

    void OnHeader(const BYTE* data, std::int32_t count);
    void OnBody(const BYTE* data, std::int32_t count);
    // What a table-level message asks for besides the broadcast: whether it is broadcast, whether
    // the next header is read, and a box, notice or dialog that opens only after that bookkeeping
    // (so that whatever happens while it is open is not undone when it closes).
    struct TableOutcome {
        bool broadcast = true;
        bool readOn = true;
        std::function<void()> afterwards;
    };
    TableOutcome HandleTableMessage(std::uint32_t type, std::span<const std::uint8_t> body);
    // Expiry of the receive watchdog, also taken when the stream can no longer be framed.
    void OnReceiveWatchdog();
    void OnLoginTimeout();
    void ResetControl();
    void ReadBytes(std::int32_t count);
    // A red line in the chat pane, when the frame is the application's main window.
    void AddNoticeLine(const char* text);
    void ShowNotice(const std::string& text);

    void CreateSocketControl();
    // The leave messages; nothing without the user's own record.
    void SendLeave(std::int16_t value);
    void SendUserLeave();
    void EndLeave(LeaveEnding ending);

    CWnd m_wndSocketHost;
    CMainView m_wndView;
    BYTE m_bAllowClose = 0;
    ReceiverList m_receivers;

    std::unique_ptr<ISocketControl> m_pSocket;
    BYTE m_bReceivePhase = 1;
    std::uint32_t m_nMessageType = 0;
    std::int32_t m_nMessageLength = 0;
    std::int16_t m_nRetryCount = 0;
    // Which connect a posted failure belongs to: one made stale by a later connect is ignored.
    std::uint32_t m_nConnectAttempt = 0;
    bool m_bDigestBoxOpen = false;
};
