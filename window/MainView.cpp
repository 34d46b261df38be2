/*
 * Builds the main view's child panes and paints everything around them from the skin: background,
 * player names, turn marker, move clock, title and buttons. OnCreate seats the players on four
 * labels, fills the directory from those labels and then makes the panes, an order in which each
 * step uses the one before; OnSize puts the panes into the skin's rectangles. OnPaint composes the
 * picture in a bitmap and copies only the update area, while two timers invalidate just the spots
 * that change. The bits in m_nMarkedLabels link painting and invalidation: they record which
 * labels show a marker, clock or status text, so that it can be wiped later.
 */
#include "window/MainView.h"

#include "app/BitmapDrawing.h"
#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/PlayerTimeControl.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/DebugOutput.h"
#include "platform/base/WideText.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiplusGraphics.h"
#include "platform/gdi/WindowDC.h"
#include "window/ArmyBoardImp.h"
#include "window/ButtonBoardImp.h"
#include "window/MainFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Size in pixels of the one-line title area, measured from the skin's title offset.
constexpr int titleWidth = 400;
constexpr int titleHeight = 14;
// The clock's repaint reaches this far below its rectangle.
constexpr int clockRepaintBelow = 20;

// The first call asks for the length, which includes the closing zero because -1 is passed: two
// letters give 3, and the zero is cut off again at the end. A count of 1 is an empty text and 0 a
// failed conversion; both return an empty string.
std::wstring WideFromGbk(const std::string& gbk) {
    const int count = MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, nullptr, 0);
    if (count <= 1) {
        return std::wstring();
    }
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide.data(), count);
    wide.resize(static_cast<std::size_t>(count - 1));
    return wide;
}

// The parts are passed one by one because a COLORREF keeps red in its lowest byte, while a GDI+
// colour keeps blue there.
Gdiplus::Color Opaque(COLORREF colour) {
    return Gdiplus::Color(255, GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// One text in a skin rectangle, as a layout rectangle, in the skin's colour and alignment.
void DrawSkinText(Gdiplus::Graphics& graphics, const std::string& gbkText,
                  const Gdiplus::Font& font, const RECT& rect, COLORREF colour,
                  SkinAlignment alignment) {
    const std::wstring text = WideFromGbk(gbkText);
    Gdiplus::StringFormat format;
    // The cast needs SkinAlignment to keep the same values as GDI+'s StringAlignment.
    format.SetAlignment(static_cast<Gdiplus::StringAlignment>(alignment));
    Gdiplus::SolidBrush brush(Opaque(colour));
    // RectF takes a width and a height where RECT holds right and bottom edges, hence the
    // differences.
    const Gdiplus::RectF layout(static_cast<Gdiplus::REAL>(rect.left),
                                static_cast<Gdiplus::REAL>(rect.top),
                                static_cast<Gdiplus::REAL>(rect.right - rect.left),
                                static_cast<Gdiplus::REAL>(rect.bottom - rect.top));
    graphics.DrawString(text.c_str(), -1, &font, layout, &format, &brush);
}

// The smallest rectangle around both. Unlike the system's UnionRect it does not leave out an empty
// one.
RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

} // namespace

CMainView::CMainView() {
    m_font.CreateFont(12, 6, 0, 0, 500, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

CMainView::~CMainView() = default;

// Null when the parent is missing or is not a CMainFrame; callers check before they register
// receivers.
CMainFrame* CMainView::Frame() const {
    return dynamic_cast<CMainFrame*>(GetParent());
}

// Returning -1 makes the creation of the window fail; after the base call has succeeded, a pane
// that cannot be made is left out and the view still opens.
int CMainView::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) {
        return -1;
    }
    LoadGameOptions();
    // The frame was made before the options were read: it takes the always-on-top option now.
    if (ShowOnTop != 0) {
        if (CWnd* frame = GetParent()) {
            // The zeros for position and size are ignored because of the flags, and the frame is
            // raised without taking the focus.
            frame->SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0,
                                SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    // FillDirectory reads the seats and ids that PlaceSeats writes, and the shows below are given
    // the directory, so these calls cannot change places.
    PlaceSeats();
    FillDirectory();
    CSkinManager* skin = GetSkin();
    m_imgMarker.LoadFromFile(skin->m_strActiveTokenFile.c_str());
    // A skin may name no picture for the action button; m_imgAction then stays unloaded.
    if (!skin->m_strActionButtonBack.empty()) {
        m_imgAction.LoadFromFile(skin->m_strActionButtonBack.c_str());
    }
    const MainViewPaneMakers& makers = PaneMakers();
    if (makers.shows) {
        m_pShows = makers.shows(this, &m_directory);
        if (m_pShows) {
            m_pShows->PlaceAvatars();
        }
    }
    m_rcHall = skin->m_rcHallButton;
    m_rcSet = skin->m_rcSetButton;
    m_rcHelp = skin->m_rcHelpButton;
    m_rcExit = skin->m_rcExitButton;
    m_rcClose = skin->m_rcSysExit;
    m_rcMinimize = skin->m_rcSysMin;
    m_rcAction = skin->m_rcActionButton;
    // The view takes the game messages first, then the button bar, the board, the chat view and
    // the info view, in the order they are made here.
    CMainFrame* frame = Frame();
    if (frame != nullptr) {
        frame->AddReceiver(GetSafeHwnd());
    }
    m_pBoardImp = std::make_unique<CArmyBoardImp>();
    m_pButtonBoardImp = std::make_unique<CButtonBoardImp>();
    // A pane is registered only after its window exists, since the receiver list holds window
    // handles. If creation fails or there is no frame, it gets no messages.
    if (m_pButtonBoardImp->Create(this, this) && frame != nullptr) {
        frame->AddReceiver(m_pButtonBoardImp->GetHwnd());
    }
    if (m_pBoardImp->Create(this, this) && frame != nullptr) {
        frame->AddReceiver(m_pBoardImp->GetHwnd());
    }
    // The chat view, then the info view: each joins the receivers as it is created.
    if (makers.chatView) {
        m_pChatView = makers.chatView(this);
    }
    if (makers.infoView) {
        m_pInfoView = makers.infoView(this);
    }
    // The advert window starts with an empty rectangle; OnSize gives it its place and shows it.
    const RECT empty{0, 0, 0, 0};
    m_wndAdvert.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                       empty, this, advertViewId);
    return 0;
}

// One set of makers serves every view. The functions stay empty until SetPaneMakers is called, and
// the code that uses them tests each one first.
MainViewPaneMakers& CMainView::PaneMakers() {
    static MainViewPaneMakers makers;
    return makers;
}

// Has to run before the view is created, because OnCreate asks the makers for the panes once.
void CMainView::SetPaneMakers(MainViewPaneMakers makers) {
    PaneMakers() = std::move(makers);
}

// The pane is held as a general window, and asChatView turns it into the chat type. The result is
// null when the pane or that function is missing.
CBaseChatView* CMainView::GetChatView() const {
    const MainViewPaneMakers& makers = PaneMakers();
    return m_pChatView && makers.asChatView ? makers.asChatView(m_pChatView.get()) : nullptr;
}

// Without a chat view or an addLine function the text is dropped silently, so callers need no
// check of their own.
void CMainView::AddChatLine(const ChatFontInfo& font, const char* gbkText) {
    const MainViewPaneMakers& makers = PaneMakers();
    if (CBaseChatView* chat = GetChatView(); chat != nullptr && makers.addLine) {
        makers.addLine(chat, font, gbkText);
    }
}

// Gives each label a seat as seen by the user, who is at the bottom. The labels, not the player
// list, then decide where names, clocks and the marker are drawn.
void CMainView::PlaceSeats() {
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    const std::int16_t mySeat = players->GetMySeat();
    // The label of a seat without a player keeps the seat, with id 0.
    auto place = [players](PlayerInfo& label, std::int16_t seat) {
        label.m_nSeat = seat;
        const PlayerRecord* player = seat >= 0 ? players->FindBySeat(seat) : nullptr;
        label.m_nUserId = player != nullptr ? static_cast<std::int32_t>(player->id) : 0;
    };
    place(m_bottomPlayerInfo, mySeat);
    // At a table of four each search starts from the seat found last, so left, top and right must
    // be filled in this order. Otherwise the one opponent goes to the top, and the side labels are
    // not assigned.
    if (SeatCount == 4) {
        place(m_leftPlayerInfo, players->NextOccupiedSeat(mySeat, true));
        place(m_topPlayerInfo,
              players->NextOccupiedSeat(static_cast<std::int16_t>(m_leftPlayerInfo.m_nSeat), true));
        place(m_rightPlayerInfo,
              players->NextOccupiedSeat(static_cast<std::int16_t>(m_topPlayerInfo.m_nSeat), true));
    } else {
        place(m_topPlayerInfo, players->NextOccupiedSeat(mySeat, true));
    }
    for (PlayerInfo* label :
         {&m_topPlayerInfo, &m_bottomPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo}) {
        // The colour number is the seat number, also on labels that hold no player.
        label->m_nColor = label->m_nSeat;
    }
    DebugTrace("seats: bottom %d, left %d, top %d, right %d\n", m_bottomPlayerInfo.m_nSeat,
               m_leftPlayerInfo.m_nSeat, m_topPlayerInfo.m_nSeat, m_rightPlayerInfo.m_nSeat);
}

void CMainView::FillDirectory() {
    // The user first, then the players beside him in the order right, top, left.
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    auto playerOf = [players](const PlayerInfo& label) -> const PlayerRecord* {
        return label.m_nSeat >= 0 ? players->FindBySeat(static_cast<std::int16_t>(label.m_nSeat))
                                  : nullptr;
    };
    if (const PlayerRecord* me = playerOf(m_bottomPlayerInfo)) {
        m_directory.setMySelf(me);
    }
    for (const PlayerInfo* label : {&m_rightPlayerInfo, &m_topPlayerInfo, &m_leftPlayerInfo}) {
        if (const PlayerRecord* player = playerOf(*label);
            player != nullptr &&
            player->id != static_cast<std::uint32_t>(m_bottomPlayerInfo.m_nUserId)) {
            m_directory.AddPerson(player);
        }
    }
}

// The panes go to fixed skin rectangles, whatever the new size is. Each is tested first, because
// its maker may be missing or its creation may have failed.
void CMainView::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    const CSkinManager* skin = GetSkin();
    if (m_pBoardImp && m_pBoardImp->GetHwnd() != 0) {
        const RECT& rect = skin->m_rcChessBoard;
        // Skin rectangles hold edges, so a pane spanning 10 to 210 is moved with a width of 200.
        m_pBoardImp->Move(static_cast<std::int16_t>(rect.left), static_cast<std::int16_t>(rect.top),
                          static_cast<std::int16_t>(rect.right - rect.left),
                          static_cast<std::int16_t>(rect.bottom - rect.top));
    }
    if (m_pChatView && m_pChatView->GetSafeHwnd() != 0) {
        m_pChatView->MoveWindow(&skin->m_rcChat, TRUE);
    }
    if (m_pInfoView && m_pInfoView->GetSafeHwnd() != 0) {
        const RECT& r = skin->m_rcUserList;
        // SWP_NOZORDER keeps the pane's place among its siblings; the null window argument is then
        // ignored.
        m_pInfoView->SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                  SWP_NOZORDER);
    }
    if (m_wndAdvert.GetSafeHwnd() != 0) {
        const RECT& r = skin->m_rcAdvert;
        m_wndAdvert.ShowWindow(SW_SHOWNORMAL);
        m_wndAdvert.SetWindowPos(nullptr, static_cast<std::int16_t>(r.left),
                                 static_cast<std::int16_t>(r.top),
                                 static_cast<std::int16_t>(r.right - r.left),
                                 static_cast<std::int16_t>(r.bottom - r.top), SWP_NOZORDER);
    }
    if (m_pButtonBoardImp && m_pButtonBoardImp->GetHwnd() != 0) {
        const RECT& r = skin->m_rcButtonBoard;
        m_pButtonBoardImp->Move(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

// Clears the ready marks of all four labels and the count of time-outs, leaving seats and players
// as they are. It does not repaint.
void CMainView::ResetSeatStates() {
    for (PlayerInfo* label :
         {&m_topPlayerInfo, &m_bottomPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo}) {
        label->m_bReady = 0;
    }
    m_nTimeouts = 0;
}

// Nothing is erased here, because OnPaint brings the background together with the rest in one
// copy; erasing first would flicker.
BOOL CMainView::OnEraseBkgnd(CDC*) {
    return FALSE;
}

// Works in four steps: collect the update rectangles, prepare the bitmap, draw the whole picture
// into it, then copy the rectangles to the screen.
void CMainView::OnPaint() {
    // Only the update area reaches the screen, so the background and the final copy cover its
    // rectangles alone; inside them the picture is the whole paint's.
    std::vector<CRect> parts;
    {
        CRgn update;
        update.CreateRectRgn(0, 0, 0, 0);
        // This has to come before CPaintDC, whose BeginPaint validates the window and empties the
        // update region.
        if (GetUpdateRgn(&update) > NULLREGION) {
            const int bytes = update.GetRegionData(nullptr, 0);
            // A vector of RECT gives the region data suitable alignment. The size is rounded up: a
            // 32-byte header and two rectangles make 64 bytes, so 4 elements.
            std::vector<RECT> data((static_cast<std::size_t>(bytes) + sizeof(RECT) - 1) /
                                   sizeof(RECT));
            auto* region = reinterpret_cast<RGNDATA*>(data.data());
            if (bytes > 0 && update.GetRegionData(region, bytes) == bytes) {
                const auto* rects = reinterpret_cast<const RECT*>(region->Buffer);
                parts.assign(rects, rects + region->rdh.nCount);
            }
        }
    }
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // An early return leaves no paint request behind, since the CPaintDC above has already
    // validated the area.
    if (width <= 0 || height <= 0) {
        return;
    }
    CRect paint;
    if (!paint.IntersectRect(dc.m_ps.rcPaint, client)) {
        return;
    }
    // If the region could not be read, its bounding rectangle is painted instead: more work, but
    // the same picture.
    if (parts.empty()) {
        parts.push_back(paint);
    }
    for (CRect& part : parts) {
        part.IntersectRect(part, paint);
    }
    CSkinManager* skin = GetSkin();
    CRect backgroundBounds;
    // Without a background picture the bounds stay empty, no part counts as covered, and the
    // bitmap is made anew for each paint.
    if (skin->m_hFrameBack != nullptr) {
        BITMAP description{};
        CBitmap::FromHandle(skin->m_hFrameBack)->GetBitmap(&description);
        backgroundBounds = CRect(0, 0, description.bmWidth, description.bmHeight);
    }
    // The picture starts black where the background leaves the update area uncovered; where the
    // background covers it all, the last paint's picture serves, as every pixel of the area is
    // drawn anew.
    bool covered = true;
    for (const CRect& part : parts) {
        CRect inside;
        // Covered means that every part lies wholly inside the background. With a background 800
        // wide, a part from 780 to 820 is cut to 780 to 800, differs from itself and so forces a
        // new bitmap.
        covered = covered && inside.IntersectRect(part, backgroundBounds) && inside == part;
    }
    if (!covered || m_paintBitmapSize != CSize(width, height)) {
        m_paintBitmap.DeleteObject();
        // The size is cleared first and set only on success, so that after a failed creation the
        // next paint tries again.
        m_paintBitmapSize = CSize();
        if (m_paintBitmap.CreateCompatibleBitmap(&dc, width, height)) {
            m_paintBitmapSize = CSize(width, height);
        }
    }
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* previous = memory.SelectObject(&m_paintBitmap);
    for (const CRect& part : parts) {
        CRect background;
        if (skin->m_hFrameBack != nullptr && background.IntersectRect(part, backgroundBounds)) {
            // Target and source are the same rectangle, so each piece of the background lands in
            // its own place, unscaled.
            DrawBitmapInRect(&memory, background, skin->m_hFrameBack, background, nullptr);
        }
    }
    // A paint that covers a label's marker and clock areas wipes what was drawn there.
    for (unsigned index = 0; index < 4; ++index) {
        CRect area;
        // The bits must be cleared before DrawPlayerInfo, which sets them again for the labels it
        // draws on. One part has to cover the whole area; an area covered by two parts together
        // keeps its bit, which costs no more than a wider repaint later.
        area.UnionRect(MarkerArea(SkinRectsOf(*Labels()[index]).colour),
                       SkinRectsOf(*Labels()[index]).paceTime);
        for (const CRect& part : parts) {
            CRect inside;
            if (inside.IntersectRect(area, part) && inside == area) {
                m_nMarkedLabels &= ~(1u << index);
            }
        }
    }
    DrawPlayerInfo(&memory, client);
    DrawTitleButtons(&memory, 0, 0, nullptr, nullptr);
    DrawActionButton(&memory, false);
    DrawTitle(&memory);

    // The drawing calls above are not limited to the update area; this copy is what keeps the rest
    // of the screen untouched.
    for (const CRect& part : parts) {
        if (!part.IsRectEmpty()) {
            dc.BitBlt(part.left, part.top, part.Width(), part.Height(), &memory, part.left,
                      part.top, SRCCOPY);
        }
    }
    // The bitmap must leave the DC before it can be deleted, and a later paint may delete it to
    // make a new one.
    memory.SelectObject(previous);
    if (!m_bFirstPaintTraced) {
        m_bFirstPaintTraced = true;
        OutputDebugString(firstPaintTrace);
    }
}

// Changes font, text colour and background mode and puts all three back, so the caller can go on
// using the same DC. A title of one character or none is not drawn.
void CMainView::DrawTitle(CDC* dc) {
    CSkinManager* skin = GetSkin();
    if (skin->m_strTitle.size() <= 1) {
        return;
    }
    CFont* previous = dc->SelectObject(&m_font);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(skin->m_crTitle);
    RECT rect{skin->m_nTitleOffsetX, skin->m_nTitleOffsetY, skin->m_nTitleOffsetX + titleWidth,
              skin->m_nTitleOffsetY + titleHeight};
    // DT_VCENTER works only together with DT_SINGLELINE, so a longer title is clipped and not
    // wrapped.
    dc->DrawText(skin->m_strTitle.c_str(), -1, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    dc->SelectObject(previous);
}

// Labels are told apart by address, not by content. A copy of a label would get the top seat's
// rectangles, as does everything that is not one of the other three.
const SkinSeatRects& CMainView::SkinRectsOf(const PlayerInfo& label) const {
    CSkinManager* skin = GetSkin();
    if (&label == &m_bottomPlayerInfo) {
        return skin->m_bottom;
    }
    if (&label == &m_leftPlayerInfo) {
        return skin->m_left;
    }
    if (&label == &m_rightPlayerInfo) {
        return skin->m_right;
    }
    return skin->m_top;
}

// The label the paint draws the marker and clock on; the timers invalidate the same one, so a
// turn that no label in use holds (drawn on the top label) leaves no stale marker behind.
const PlayerInfo& CMainView::TurnLabel() const {
    const std::int16_t turn = CSingletonGameParas::getPlayerManager()->GetTurnSeat();
    for (const PlayerInfo* label :
         {&m_topPlayerInfo, &m_bottomPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo}) {
        if (label->InUse() && label->m_nSeat == turn) {
            return *label;
        }
    }
    return m_topPlayerInfo;
}

// The marker's side swells and shrinks over ten phases along half a sine wave. For a picture 30
// wide, phase 0 gives half = 15 and a side of 30; phase 5 adds 30 / 3 = 10, so half = 20 and the
// side is 40; phase 10 starts again at 30.
RECT CMainView::MarkerSquare(const RECT& markerRect, std::int32_t phase) const {
    const int w = m_imgMarker.GetSize().cx;
    const int cx = (markerRect.left + markerRect.right) / 2;
    const int cy = (markerRect.top + markerRect.bottom) / 2;
    const int k = phase % 10;
    const int growth = static_cast<int>(std::sin(k * 0.314159265) * (w / 3));
    const int half = (w + growth) / 2;
    return RECT{cx - half, cy - half, cx + half, cy + half};
}

RECT CMainView::MarkerArea(const RECT& markerRect) const {
    // The marker is largest halfway through its pulse, w + w div 3 wide; what it covered there
    // must be repainted as well as the rectangle itself.
    const int w = m_imgMarker.GetSize().cx;
    const int cx = (markerRect.left + markerRect.right) / 2;
    const int cy = (markerRect.top + markerRect.bottom) / 2;
    // One pixel more than the largest half width allows for the rounding of the divisions: a 30
    // wide marker gives 20 + 1 = 21. This must stay at least as large as anything MarkerSquare
    // returns, or edges of the swollen marker would remain on screen.
    const int half = (w + w / 3) / 2 + 1;
    return Union(markerRect, RECT{cx - half, cy - half, cx + half, cy + half});
}

// Draws names, clock or status texts, and the marker. It also records in m_nMarkedLabels where it
// drew them, which the later invalidation relies on.
void CMainView::DrawPlayerInfo(CDC* dc, const RECT&) {
    CSkinManager* skin = GetSkin();
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    const Gdiplus::Font nameFont(WideFromGbk(skin->m_strNicknameFontName).c_str(),
                                 static_cast<Gdiplus::REAL>(skin->m_nNicknameFontSize),
                                 Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    const Gdiplus::Font infoFont(WideFromGbk(skin->m_strPersonFontName).c_str(),
                                 static_cast<Gdiplus::REAL>(skin->m_nPersonFontSize),
                                 Gdiplus::FontStyleRegular, Gdiplus::UnitPoint);
    auto playerOf = [players](const PlayerInfo& label) -> const PlayerRecord* {
        return label.m_nSeat >= 0 ? players->FindBySeat(static_cast<std::int16_t>(label.m_nSeat))
                                  : nullptr;
    };
    const PlayerRecord* top = playerOf(m_topPlayerInfo);
    const PlayerRecord* bottom = playerOf(m_bottomPlayerInfo);
    // Without both a top and a bottom player nothing is drawn at all, neither clock nor status
    // texts.
    if (top == nullptr || bottom == nullptr) {
        return;
    }
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    auto drawNames = [&](const PlayerInfo& label, const PlayerRecord& player) {
        char text[96];
        // Each name is cut to 34 bytes, so both with the line break, brackets and closing zero
        // need at most 72 of the 96.
        std::snprintf(text, sizeof text, "%.34s\n[%.34s]", player.nickname, player.username);
        DrawSkinText(graphics, text, nameFont, SkinRectsOf(label).nickname, skin->m_crNickname,
                     skin->m_nicknameAlignment);
    };
    drawNames(m_topPlayerInfo, *top);
    drawNames(m_bottomPlayerInfo, *bottom);

    // In state 2 only the label whose turn it is gets a clock and the marker. In any other state
    // every label in use shows whether its player is ready or still arranging his pieces.
    if (GameState == 2) {
        const PlayerInfo* mover = &TurnLabel();
        const CPlayerTimeControl* clock = CPlayerTimeControl::Instance();
        // Never below zero: with a limit of 30, 12 elapsed seconds show 18, and 35 show 00 until
        // the turn moves on.
        const int remaining = std::max(0, clock->m_nMoveLimit - clock->m_nElapsed);
        char text[48];
        std::snprintf(text, sizeof text, "倒计时：%02d 秒", remaining);
        MarkLabel(*mover);
        const SkinSeatRects& rects = SkinRectsOf(*mover);
        DrawSkinText(graphics, text, infoFont, rects.paceTime, skin->m_crHotInfo,
                     skin->m_userNameAlignment);
        if (m_imgMarker.IsLoaded()) {
            const CSize size = m_imgMarker.GetSize();
            // The whole picture is stretched into the square of the current phase; this makes the
            // pulse.
            m_imgMarker.Draw(dc, MarkerSquare(rects.colour, m_nMarkerPhase),
                             RECT{0, 0, size.cx, size.cy});
        }
    } else {
        for (const PlayerInfo* label :
             {&m_topPlayerInfo, &m_bottomPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo}) {
            if (label->InUse()) {
                MarkLabel(*label);
                DrawSkinText(graphics, label->m_bReady != 0 ? "准备好了" : "正排兵布阵……", infoFont,
                             SkinRectsOf(*label).paceTime, skin->m_crHotInfo,
                             skin->m_userNameAlignment);
            }
        }
    }

    const PlayerRecord* left = playerOf(m_leftPlayerInfo);
    const PlayerRecord* right = playerOf(m_rightPlayerInfo);
    // The side names are drawn only when both side players are there.
    if (left != nullptr && right != nullptr) {
        drawNames(m_leftPlayerInfo, *left);
        drawNames(m_rightPlayerInfo, *right);
    }
}

void CMainView::OnTimer(UINT_PTR id) {
    if (id == markerTimerId) {
        // Outside state 2 the timer keeps running but only holds the phase at 0, so the next game
        // starts with the marker at its normal size.
        if (GameState != 2) {
            m_nMarkerPhase = 0;
            return;
        }
        ++m_nMarkerPhase;
        // The area for the largest marker is invalidated at each step, because the new picture may
        // be smaller than the one it replaces.
        const RECT area = MarkerArea(SkinRectsOf(TurnLabel()).colour);
        InvalidateRect(&area, FALSE);
        return;
    }
    if (id == clockTimerId) {
        // State 3 ends the clock for good; RestartTimers has to set it again.
        if (GameState == 3) {
            KillTimer(clockTimerId);
            return;
        }
        // The check sees the elapsed time before this tick is added. TurnLabel is asked after it,
        // so that a turn the check may have changed is taken into account.
        CheckTurnTimeout();
        RECT clockRect = SkinRectsOf(TurnLabel()).paceTime;
        clockRect.bottom += clockRepaintBelow;
        InvalidateRect(&clockRect, FALSE);
        // InvalidateRect only asks for a paint, which comes after this handler has returned, so
        // the clock already shows the raised value.
        ++CPlayerTimeControl::Instance()->m_nElapsed;
        return;
    }
    CWnd::OnTimer(id);
}

// The order fixes the bit of each label in m_nMarkedLabels: top 1, bottom 2, left 4, right 8.
// InvalidateMarkersAndClocks also relies on the top label having index 0.
std::array<const PlayerInfo*, 4> CMainView::Labels() const {
    return {&m_topPlayerInfo, &m_bottomPlayerInfo, &m_leftPlayerInfo, &m_rightPlayerInfo};
}

// Finds the label by its address and sets its bit. A reference to anything but one of the four
// members changes nothing.
void CMainView::MarkLabel(const PlayerInfo& label) {
    const auto labels = Labels();
    for (unsigned index = 0; index < labels.size(); ++index) {
        if (labels[index] == &label) {
            m_nMarkedLabels |= 1u << index;
        }
    }
}

void CMainView::InvalidateMarkersAndClocks() {
    // Only a label in use (or the top one, which stands in for a turn no label holds) can take
    // the marker and clock, and only one that shows them now must lose them; the others' areas
    // would only widen the repaint.
    CRgn area;
    area.CreateRectRgn(0, 0, 0, 0);
    const auto labels = Labels();
    for (unsigned index = 0; index < labels.size(); ++index) {
        const PlayerInfo& label = *labels[index];
        // With mask 4 and the left label no longer in use, index 2 still passes, so its old marker
        // and clock are wiped. With mask 0 the same label would be skipped.
        if (!label.InUse() && index != 0 && (m_nMarkedLabels & (1u << index)) == 0) {
            continue;
        }
        const SkinSeatRects& rects = SkinRectsOf(label);
        for (const RECT& rect : {MarkerArea(rects.colour), rects.paceTime}) {
            CRgn part;
            part.CreateRectRgnIndirect(&rect);
            // The rectangles are joined as a region and not as one bounding box, so what lies
            // between them is not repainted.
            area.CombineRgn(&area, &part, RGN_OR);
        }
    }
    // The bits stay set here. OnPaint clears them when it draws over the areas, and so a label is
    // not forgotten before it has been repainted.
    InvalidateRgn(&area, TRUE);
}

// SetTimer with an id already running replaces that timer, so both periods begin anew and no
// second timer appears. The elapsed seconds in CPlayerTimeControl are not touched here.
void CMainView::RestartTimers() {
    SetTimer(clockTimerId, clockPeriodMs);
    m_nMarkerPhase = 0;
    SetTimer(markerTimerId, markerPeriodMs);
}
