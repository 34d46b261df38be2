#pragma once
// CMainView: the window that fills the main frame's client area (child id 332). It paints the
// skin's background, the seat labels with the players' names, the pulsing turn marker and the
// turn clock, each seat's deployment state, the title buttons and the window title; it places
// the panes at their skin rectangles, runs the turn clock (timer 1, with the turn time-outs) and
// the marker (timer 2), routes the title buttons and drags the window by the rest of its area,
// and takes the game messages it knows.
//
// The user always sits at the bottom label; with four seats the next seats in turn order sit
// left, top and right, with two seats the other player sits at the top. The placement is fixed
// when the view is created. A seat without a player keeps its label's seat and colour with user
// id 0; its names are simply not drawn. Game thread only.

#include "app/BaseTool.h"
#include "app/ChatRecords.h"
#include "app/ImageHolder.h"
#include "platform/gdi/Font.h"
#include "platform/window/Wnd.h"
#include "window/GameActionListion.h"
#include "window/MainViewShows.h"
#include "window/WebView.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CArmyBoardImp;
class CButtonBoardImp;
class CBaseChatView;
class CDC;
class CMainFrame;
class CMainView;
class CMessageRev;
struct ActionRequest;

// How the main view makes the chat view (child id 222) and the info view (child id 223). Both
// belong to the social panes, a library above this one, which installs the makers at start-up
// (InstallSocialPanes, social/SocialPanes.h) as the board's factory is installed. A maker creates
// the view as a child of the main view and gives nullptr when that fails; without makers the main
// view has neither pane.
struct MainViewPaneMakers {
    std::function<std::unique_ptr<CWnd>(CWnd* mainView)> chatView;
    std::function<std::unique_ptr<CWnd>(CWnd* mainView)> infoView;
    // The chat view of a window the chat maker made.
    std::function<CBaseChatView*(CWnd* window)> asChatView;
    // Writes one line of the program's own into that chat view's display.
    std::function<void(CBaseChatView* chat, const ChatFontInfo& font, const char* text)> addLine;
    // Writes an action-link line into that chat view's display.
    std::function<void(CBaseChatView* chat, const ChatActionLink& link)> addActionLink;
    // Makes the avatar shows and magic actions of the view, with the view's person directory;
    // nullptr when they could not be made. Without the maker the view has neither.
    std::function<std::unique_ptr<CMainViewShows>(CMainView* mainView, CBaseTool* directory)> shows;
};

// One seat label. In use while m_nColor is 0 or more.
struct PlayerInfo {
    std::int32_t m_nUserId = 0;
    std::int32_t m_nSeat = -1;
    std::int32_t m_nColor = -1; // equal to the seat
    std::uint8_t m_bReady = 0;  // the seat's layout has been submitted
    bool InUse() const { return m_nColor >= 0; }
};

// The view is also the listener of the avatar shows, the magic actions and the picker.
class CMainView : public CWnd, public CGameActionListion {
public:
    static constexpr UINT_PTR clockTimerId = 1;
    static constexpr UINT clockPeriodMs = 1000;
    static constexpr UINT_PTR markerTimerId = 2;
    static constexpr UINT markerPeriodMs = 100;
    // The title commands.
    enum TitleCommand { TitleHall = 1, TitleOptions = 2, TitleLeave = 3, TitleHelp = 4 };

    CMainView();
    ~CMainView() override;

    // Installs the makers of the social panes for the views created afterwards.
    static void SetPaneMakers(MainViewPaneMakers makers);
    // The chat view; nullptr before it is made or when it could not be.
    CBaseChatView* GetChatView() const;
    // One line into the chat view's display; nothing without a chat view.
    void AddChatLine(const ChatFontInfo& font, const char* gbkText);
    CWnd* GetInfoView() const { return m_pInfoView.get(); }
    CWebView& GetAdvertView() { return m_wndAdvert; }
    static constexpr UINT advertViewId = 12234;

    // Clears the four ready flags and the time-out counter.
    void ResetSeatStates();
    // A title command; unknown values do nothing.
    void DoTitleCommand(int command);
    // Run by the clock before the elapsed count grows: on the user's own turn past the per-move
    // limit, forfeits the turn (the third time in a round: the army is out) and stops the clock.
    void CheckTurnTimeout();

    const PlayerInfo& TopPlayer() const { return m_topPlayerInfo; }
    const PlayerInfo& BottomPlayer() const { return m_bottomPlayerInfo; }
    const PlayerInfo& LeftPlayer() const { return m_leftPlayerInfo; }
    const PlayerInfo& RightPlayer() const { return m_rightPlayerInfo; }
    std::int16_t TimeoutCount() const { return m_nTimeouts; }
    std::int32_t MarkerPhase() const { return m_nMarkerPhase; }
    bool MagicEnabled() const { return m_bMagicEnabled != 0; }
    // The person directory of the table: the user and the other players, filled at creation.
    CBaseTool& GetDirectory() { return m_directory; }
    // The avatar shows and magic actions; nullptr without them.
    CMainViewShows* GetShows() const { return m_pShows.get(); }

    // What the avatar windows, the magic actions and the picker ask of the view. The person's
    // avatar show rectangle beside his label (the top one for an id no label shows), in client
    // coordinates.
    CRect GetSeatShowRect(std::uint32_t personId) override;
    // That rectangle grown to at least the avatar picture size about its centre and moved back
    // inside the window at its left, top and bottom edges.
    CRect GetActionShowRect(std::uint32_t personId) override;
    void ShowActionBoard(int screenX, int screenY, std::uint32_t personId) override {
        ShowActionBoardAt(screenX, screenY, personId);
    }
    void SendAction(const ActionRequest* request) override { SendMagicAction(request); }
    // Opens the picker at the screen point aimed at the person: below the point for the top
    // label's player, above it for anyone else.
    void ShowActionBoardAt(int x, int y, std::uint32_t targetId);
    // Frames the request as MSG_ACTION and sends it, in local mode or once the server's
    // sequences have come; before that nothing is sent.
    void SendMagicAction(const ActionRequest* request);

    // The board pane; nullptr before the view's creation.
    CArmyBoardImp* GetBoardImp() const { return m_pBoardImp.get(); }
    CButtonBoardImp* GetButtonBoardImp() const { return m_pButtonBoardImp.get(); }

    // The square the marker covers at a phase, centred on the marker rectangle of a label; and
    // the largest one over all phases united with the rectangle (what a repaint must cover).
    RECT MarkerSquare(const RECT& markerRect, std::int32_t phase) const;
    RECT MarkerArea(const RECT& markerRect) const;
    // The message shown first at every paint (after it is on screen): debug output of
    // "junqi: main view first painted" (benchmarks watch for it).
    static constexpr const char* firstPaintTrace = "junqi: main view first painted\n";

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Every message is released once, whatever its type or body.
    void OnGameMessage(CMessageRev* message);
    // A chat link's request, chosen to play again.
    void OnActionChosen(const ActionRequest* request);
    void DrawPlayerInfo(CDC* dc, const RECT& client);

private:
    struct TitleButton;
    void PlaceSeats();
    void DrawTitleButtons(CDC* dc, int closeFrame, int minimiseFrame, const CPoint* hover,
                          const CPoint* pressed);
    void DrawActionButton(CDC* dc, bool hover);
    void DrawTitle(CDC* dc);
    // The label whose seat is the turn seat, checked bottom, left, right, top; the bottom label
    // when none is.
    const PlayerInfo& TurnLabel() const;
    const struct SkinSeatRects& SkinRectsOf(const PlayerInfo& label) const;
    void RaiseForMove(std::int32_t mover);
    void InvalidateMarkersAndClocks();
    std::array<const PlayerInfo*, 4> Labels() const;
    void MarkLabel(const PlayerInfo& label);
    void RestartTimers();
    void FillDirectory();
    void OnActionMessage(const ActionRequest& request);
    void OnActionResult(std::int32_t resultCode);
    CMainFrame* Frame() const;
    static MainViewPaneMakers& PaneMakers();

    CFont m_font;
    std::unique_ptr<CArmyBoardImp> m_pBoardImp;
    std::unique_ptr<CButtonBoardImp> m_pButtonBoardImp;
    CImageHolder m_imgMarker;
    CImageHolder m_imgAction;
    PlayerInfo m_topPlayerInfo;
    PlayerInfo m_bottomPlayerInfo;
    PlayerInfo m_leftPlayerInfo;
    PlayerInfo m_rightPlayerInfo;
    RECT m_rcHall{};
    RECT m_rcSet{};
    RECT m_rcHelp{};
    RECT m_rcExit{};
    RECT m_rcClose{};
    RECT m_rcMinimize{};
    CWebView m_wndAdvert;
    std::int16_t m_nTimeouts = 0;
    std::int32_t m_nMarkerPhase = 0;
    std::uint8_t m_bMagicEnabled = 0;
    RECT m_rcAction{};
    bool m_bFirstPaintTraced = false;
    // The labels (top, bottom, left, right as bits 0-3) whose turn marker, clock or state text
    // may still be on the screen.
    unsigned m_nMarkedLabels = 0;
    // The paint's memory picture, kept while the view keeps its size.
    CBitmap m_paintBitmap;
    CSize m_paintBitmapSize;
    std::unique_ptr<CWnd> m_pChatView;
    std::unique_ptr<CWnd> m_pInfoView;
    CBaseTool m_directory;
    std::unique_ptr<CMainViewShows> m_pShows;
};
