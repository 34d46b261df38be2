/*
 * Runs the bar of command buttons: it builds one set for network play or another for local play,
 * and turns clicks into game messages, dialogs or direct changes to the shared diagram. A click
 * arrives as WM_LBUTTONUP with the button's id and goes through OnButtonUp to its command. Game
 * messages arrive as WM_GAMEMSG and decide which buttons are enabled as a round goes on. A button
 * has a record in m_buttons and a control in m_controls under the same id, so CreateButtons has to
 * run before slots or enabling have an effect. The layout and replay commands share
 * CResumeManager's LayoutState, which says what is on the board and whether stepping is allowed.
 */
#include "window/ButtonBoard.h"

#include "app/BitmapDrawing.h"
#include "app/SkinManager.h"
#include "model/ArmyBoard.h"
#include "model/ArmyDiagram.h"
#include "model/BasePiece.h"
#include "model/LayoutRecord.h"
#include "model/PlayerManager.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/File.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Resources.h"
#include "platform/gdi/WindowDC.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/MessageBox.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardWindow.h"
#include "window/DialogInformation.h"
#include "window/DialogPeace.h"
#include "window/DialogVerify.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>

namespace {

constexpr DWORD kBitmapViewerStyle = 0x20;
constexpr const char* kBoxCaption = "vidu";
constexpr const char* kReadFailed = "文件读取失败！";
// IsWholeLayout accepts kinds from -2 to 9, both ends included, and rejects a file with a kind
// outside them.
constexpr PieceKind kLowestKind = -2;
constexpr PieceKind kHighestKind = 9;

// Pairs a command id with the string resource that AddButton loads as both caption and tooltip.
struct ButtonEntry {
    int id;
    UINT captionId;
};
// Both lists need the same length: CreateButtons picks one with a conditional expression, which
// needs both sides to be the same std::array type.
constexpr std::array<ButtonEntry, 6> networkButtons{{
    {CButtonBoard::kStart, 61465},
    {CButtonBoard::kSurrender, 61455},
    {CButtonBoard::kDraw, 61454},
    {CButtonBoard::kSaveLayout, 61459},
    {CButtonBoard::kLoadLayout, 61461},
    {CButtonBoard::kCapturedPieces, 131},
}};
constexpr std::array<ButtonEntry, 6> localButtons{{
    {CButtonBoard::kNewLayout, 61466},
    {CButtonBoard::kSaveLayout, 61459},
    {CButtonBoard::kLoadLayout, 61461},
    {CButtonBoard::kStepBack, 129},
    {CButtonBoard::kStepForward, 139},
    {CButtonBoard::kCapturedPieces, 131},
}};

CPlayerManager* Players() {
    return CSingletonGameParas::getPlayerManager();
}

// Sends a record as the body of a game message. The length is the record's size on the wire, not
// its sizeof, which could include padding.
template <class Record> void Send(std::int16_t type, const Record& record) {
    MessageHeader header;
    InitMessageHeader(header);
    header.type = type;
    header.length = static_cast<std::int32_t>(WireSize<Record>);
    CCommunicationLayer::Instance()->SendGameMessage(&header, &record);
}

// Tells a game record from a layout by the last three characters, ignoring case: "A.JQR" is a
// record, while "a.jqrd" ends in "qrd" and is read as a layout.
bool IsRecordPath(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    std::string ending = path.substr(path.size() - 3);
    for (char& c : ending) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which GBK bytes above 0x7F would be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return ending == "jqr";
}

// The user's 25 cells turned into the absolute frame, in the list's order.
std::array<CBasePoint, LayoutRecord::PieceCount> UserCells(std::int16_t colour) {
    const CArmyBoard* board = CSingletonGameParas::getBoard();
    std::array<CBasePoint, LayoutRecord::PieceCount> cells;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        const CBasePoint cell(CResumeManager::kLayoutCells[i][0],
                              CResumeManager::kLayoutCells[i][1]);
        // LoadLayoutFile turns the points of a file with the same call, so clearing, filling and
        // submitting the user's area address the same absolute cells.
        cells[i] = board->RotatePoint(colour, ReferenceSeat, cell);
    }
    return cells;
}

// A layout from a file is a list of the user's 25 cells, each once, with a piece kind on each.
bool IsWholeLayout(const LayoutRecord& layout) {
    std::set<PointCode> expected;
    for (const auto& cell : CResumeManager::kLayoutCells) {
        expected.insert(CBasePoint(cell[0], cell[1]).GetCode());
    }
    // No check for missing cells follows the loop: 25 accepted points without a repeat, drawn from
    // a set of 25, must cover the whole set.
    std::set<PointCode> seen;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        if (layout.kind[i] < kLowestKind || layout.kind[i] > kHighestKind) {
            return false;
        }
        if (expected.count(layout.point[i]) == 0 || !seen.insert(layout.point[i]).second) {
            return false;
        }
    }
    return true;
}

// Null when the shared board is not a board window, so callers test the result before using it.
CArmyBoardWindow* BoardWindow() {
    return dynamic_cast<CArmyBoardWindow*>(CSingletonGameParas::getBoard());
}

} // namespace

CButtonBoard::CButtonBoard() {
    if (const CSkinManager* skin = GetSkin()) {
        // The pitch runs from one button's corner to the next one's, so it includes the button
        // itself and is not the gap between two buttons.
        m_pitch = CSize(skin->m_szButtonInterval.cx, skin->m_szButtonInterval.cy);
        m_buttonSize = CSize(skin->m_szButton.cx, skin->m_szButton.cy);
        m_columns = static_cast<std::int16_t>(skin->m_nButtonColumns);
        m_rows = static_cast<std::int16_t>(skin->m_nButtonRows);
    }
}

CButtonBoard::~CButtonBoard() {
    // The window is destroyed here because the controls and the bitmaps they show are members,
    // which are still alive until this body ends.
    if (GetSafeHwnd() != 0) {
        DestroyWindow();
    }
}

void CButtonBoard::CreateButtons() {
    // Calling this again rebuilds the bar. The old windows go before their objects are dropped;
    // m_bitmaps is kept, so images already loaded are used again.
    for (auto& [id, control] : m_controls) {
        if (control->GetSafeHwnd() != 0) {
            control->DestroyWindow();
        }
    }
    m_controls.clear();
    m_buttons.clear();
    // A provisional place and size; LayoutButtons at the end moves the buttons to their slots.
    const RECT initial{0, 0, 80, 30};
    const bool local = LocalMode == 1;
    for (const ButtonEntry& button : local ? localButtons : networkButtons) {
        AddButton(button.id, button.captionId, initial, kBaseImage, kFirstFrame, kSecondFrame);
    }
    if (local) {
        SetButtonSlot(kLoadLayout, 0);
        SetButtonSlot(kSaveLayout, 2);
        SetButtonSlot(kNewLayout, 1);
        SetButtonSlot(kStepBack, 3);
        SetButtonSlot(kStepForward, 4);
    } else {
        SetButtonSlot(kStart, 0);
        SetButtonSlot(kSurrender, 1);
        SetButtonSlot(kDraw, 2);
        SetButtonSlot(kLoadLayout, 3);
        SetButtonSlot(kSaveLayout, 4);
    }
    SetButtonSlot(kCapturedPieces, 5);
    EnableAllButtons(false);
    // The captured pieces can be looked at in every state of the round.
    EnableButton(kCapturedPieces, true);
    // Local play opens the layout commands at once, while a network game waits for
    // MSG_DEPLOY_START. The step buttons stay off until LoadRecordFile has loaded a record.
    if (local) {
        EnableButton(kLoadLayout, true);
        EnableButton(kNewLayout, true);
        EnableButton(kSaveLayout, true);
    }
    LayoutButtons();
}

void CButtonBoard::AddButton(int id, UINT captionId, const RECT& rect, int baseImage,
                             int firstFrame, int secondFrame) {
    char text[256] = {};
    // A caption that cannot be loaded becomes a single blank, and the button is still made.
    std::string caption = LoadString(nullptr, captionId, text, sizeof text) > 0 ? text : " ";
    GButton button;
    button.id = id;
    button.caption = caption;
    button.tooltip = caption;
    button.baseImage = baseImage;
    // A frame given as 0 falls back to the one before it: base 10 with frames 0 and 0 shows 10
    // throughout, and base 10 with frames 11 and 0 shows 11 for both frames.
    button.firstFrame = firstFrame != 0 ? firstFrame : baseImage;
    button.secondFrame = secondFrame != 0 ? secondFrame : button.firstFrame;
    // The record is stored before the window is made, so a failed Create leaves a record without a
    // control. EnableButton and LayoutButtons check for that case.
    m_buttons[id] = button;

    auto control = std::make_unique<CBitmapViewer>();
    if (!control->Create(this, rect, 1, WS_VISIBLE | kBitmapViewerStyle)) {
        return;
    }
    control->SetImageType(CBitmapViewer::BitmapHandles);
    // The order of these two calls matters: the first handle becomes the normal frame, the second
    // the one under the pointer. The handles stay owned by m_bitmaps, which must outlast their use
    // by the control.
    control->AddFrameHandle(Bitmap(button.firstFrame));
    control->AddFrameHandle(Bitmap(button.secondFrame));
    control->SetTooltipText(caption.c_str());
    control->SetTooltipRelay(false);
    // This id comes back as wParam in OnButtonUp, where it finds the control again, so it has to
    // match the key used in the map.
    control->SetCommandId(id);
    control->SetAnimated(false);
    control->SetEnabled(false);
    control->SetDisabledImageHandle(Bitmap(button.baseImage));
    control->SetCaption(caption.c_str());
    control->SetHoverTextColor(RGB(250, 20, 70));
    control->SetDisabledTextColor(RGB(150, 150, 150));
    control->SetTextAlign(1);
    m_controls[id] = std::move(control);
}

// Gives a button its slot and makes room if another button holds it. With A in 3, B in 4 and C in
// 7, putting D in 3 moves A to 4, B to 5 and C to 8; putting D in 5 moves nobody. This changes the
// records alone, and the windows follow at the next LayoutButtons.
void CButtonBoard::SetButtonSlot(int id, int slot) {
    auto found = m_buttons.find(id);
    if (found == m_buttons.end()) {
        return;
    }
    const bool taken = std::any_of(m_buttons.begin(), m_buttons.end(), [&](const auto& entry) {
        return entry.first != id && entry.second.slot == slot;
    });
    if (taken) {
        for (auto& [otherId, button] : m_buttons) {
            if (otherId != id && button.slot >= slot) {
                ++button.slot;
            }
        }
    }
    found->second.slot = static_cast<std::int16_t>(slot);
    // LayoutButtons leaves a button without this mark where it is.
    found->second.placed = 1;
}

void CButtonBoard::LayoutButtons() {
    // At least one column, since the count is used as a divisor below. With 3 columns, slot 4
    // falls in column 1 of row 1, counting from 0.
    const int columns = std::max<int>(m_columns, 1);
    for (const auto& [id, button] : m_buttons) {
        auto control = m_controls.find(id);
        if (!button.placed || control == m_controls.end() || control->second->GetSafeHwnd() == 0) {
            continue;
        }
        control->second->SetWindowPos(nullptr, (button.slot % columns) * m_pitch.cx,
                                      (button.slot / columns) * m_pitch.cy, m_buttonSize.cx,
                                      m_buttonSize.cy, SWP_NOZORDER);
    }
}

CSize CButtonBoard::GetBarSize() const {
    // The last button adds its own width instead of a full pitch: 3 columns at a pitch of 90 with
    // buttons 80 wide give 2 * 90 + 80 = 260. Rows work the same way.
    return CSize((m_columns - 1) * m_pitch.cx + m_buttonSize.cx,
                 (m_rows - 1) * m_pitch.cy + m_buttonSize.cy);
}

HBITMAP CButtonBoard::Bitmap(int resourceId) {
    auto found = m_bitmaps.find(resourceId);
    if (found == m_bitmaps.end()) {
        // The entry is made before the load, so an image that fails to load is not tried again on
        // later calls. Buttons borrow the returned handle, so an entry must not be dropped while a
        // button shows it.
        found = m_bitmaps.emplace(resourceId, std::make_unique<CBitmap>()).first;
        found->second->LoadBitmap(static_cast<UINT>(resourceId));
    }
    return *found->second;
}

// Null for an id outside the current set and for a button whose window could not be made, as
// AddButton stores a control after Create has succeeded.
CBitmapViewer* CButtonBoard::GetControl(int id) const {
    auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second.get() : nullptr;
}

void CButtonBoard::EnableButton(int id, bool on) {
    auto button = m_buttons.find(id);
    CBitmapViewer* control = GetControl(id);
    // Ids that the current set lacks are ignored, which lets the message handlers name network
    // buttons without first checking for local play.
    if (button == m_buttons.end() || control == nullptr) {
        return;
    }
    button->second.enabled = on ? 1 : 0;
    control->SetEnabled(on);
    if (control->GetSafeHwnd() != 0) {
        control->Invalidate();
    }
}

void CButtonBoard::EnableAllButtons(bool on) {
    for (const auto& [id, button] : m_buttons) {
        EnableButton(id, on);
    }
}

// Does nothing in a network game, whose set has no step buttons, so LoadLayoutFile can call it in
// both modes.
void CButtonBoard::EnableSteps(bool on) {
    EnableButton(kStepBack, on);
    EnableButton(kStepForward, on);
}

// ---- window

LRESULT CButtonBoard::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // The wParam is a pointer to a message that this window has to release; OnNetMessage does so
    // once it has been handled.
    case WM_GAMEMSG:
        OnNetMessage(reinterpret_cast<CMessageRev*>(wParam));
        return 0;
    // Taken here, ahead of the base class, because wParam may hold a button's command id instead
    // of the key flags of a real mouse release.
    case WM_LBUTTONUP:
        OnButtonUp(wParam, lParam);
        return 0;
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CButtonBoard::OnEraseBkgnd(CDC*) {
    return FALSE;
}

void CButtonBoard::OnPaint() {
    // Made before anything can fail, because it validates the window: leaving without it would
    // bring WM_PAINT back again and again.
    CPaintDC dc(this);
    const CSize size = GetBarSize();
    CDC memory;
    CBitmap picture;
    if (!memory.CreateCompatibleDC(&dc) || !picture.CreateCompatibleBitmap(&dc, size.cx, size.cy)) {
        return;
    }
    CBitmap* previous = memory.SelectObject(&picture);
    if (const CSkinManager* skin = GetSkin(); skin != nullptr && skin->m_hFrameBack != nullptr) {
        const RECT own{0, 0, size.cx, size.cy};
        DrawBitmapInRect(&memory, own, skin->m_hFrameBack, skin->m_rcButtonBoard, nullptr);
    }
    // Places the buttons again during painting, so slots changed since the last layout take effect
    // here.
    LayoutButtons();
    // Black counts as transparent, so black pixels of the picture leave what is already in the
    // window.
    TransparentStretchBlt(&dc, 0, 0, size.cx, size.cy, &memory, 0, 0, size.cx, size.cy,
                          RGB(0, 0, 0));
    // The old bitmap goes back in first because picture is destroyed before memory, and GDI does
    // not delete a bitmap that is still selected into a device context.
    memory.SelectObject(previous);
}

void CButtonBoard::OnButtonUp(WPARAM commandId, LPARAM lParam) {
    // A button's report names an enabled button of the bar and carries no point; a real release
    // over the bar brings the key flags, which can add up to a button's id, and its point.
    CBitmapViewer* control = GetControl(static_cast<int>(commandId));
    if (lParam != 0 || control == nullptr || !control->IsEnabled()) {
        return;
    }
    switch (commandId) {
    case kStart:
        SubmitLayout();
        break;
    case kSurrender:
        Surrender();
        break;
    case kDraw:
        OfferDraw();
        break;
    case kLoadLayout:
        LoadLayout();
        break;
    case kSaveLayout:
        SaveLayout();
        break;
    case kNewLayout:
        NewLayout();
        break;
    case kStepBack:
        StepReplay(false);
        break;
    case kStepForward:
        StepReplay(true);
        break;
    case kCapturedPieces:
        if (CArmyBoardWindow* board = BoardWindow()) {
            board->ShowCutPieceDialog();
        }
        break;
    default:
        break;
    }
}

// ---- game messages

void CButtonBoard::OnNetMessage(CMessageRev* message) {
    if (message == nullptr) {
        return;
    }
    // The body is passed as a view that owns no bytes, so the message is released after the
    // handler has returned, and the handler must not keep the view.
    OnGameMessage(message->Header(), message->BodyBytes());
    message->Release();
}

void CButtonBoard::OnGameMessage(const MessageHeader& header, std::span<const std::uint8_t> body) {
    switch (header.type) {
    case MSG_NEW_ROUND:
        // Start, save and load stay off until MSG_DEPLOY_START, and surrender and draw until
        // OnMove allows them.
        EnableAllButtons(false);
        EnableButton(kCapturedPieces, true);
        break;
    case MSG_DEPLOY_START:
        // A body that does not parse changes neither the buttons nor the turn.
        if (const auto start = ParseBody<DeployStartBody>(body)) {
            EnableButton(kStart, true);
            EnableButton(kSaveLayout, true);
            EnableButton(kLoadLayout, true);
            Players()->SetPlayingSeat(start->firstSeat);
            Players()->SetTurnSeat(start->firstSeat);
        }
        break;
    case MSG_LAYOUT:
        if (const auto layout = ParseBody<LayoutRecord>(body)) {
            const PlayerRecord* me = Players()->GetMe();
            // SubmitLayout leaves the deployment buttons on; they go off when the user's own
            // layout arrives here. Layouts of other players change nothing. The cast undoes the
            // signed form in which SubmitLayout stores the id, so ids above 2147483647 still
            // match.
            if (me != nullptr && static_cast<std::uint32_t>(layout->userId) == me->id) {
                EnableButton(kStart, false);
                EnableButton(kLoadLayout, false);
                EnableButton(kSaveLayout, false);
            }
        }
        break;
    case MSG_MOVE:
        OnMove(body);
        break;
    default:
        break;
    }
}

// Works out who is to play after this move and offers surrender and draw when it is the user.
void CButtonBoard::OnMove(std::span<const std::uint8_t> body) {
    const auto move = ParseBody<MoveRecord>(body);
    if (!move || move->code == MOVE_NONE) {
        return;
    }
    CPlayerManager* players = Players();
    // A user whose seat is in state 1 can neither surrender nor offer a draw, whoever plays next.
    if (players->GetSeatState(players->GetMyViewSeat()) == 1) {
        EnableButton(kSurrender, false);
        EnableButton(kDraw, false);
        return;
    }
    const PlayerRecord* mover = players->FindByViewSeat(move->seat);
    if (mover == nullptr) {
        return;
    }
    // Two numberings meet here: NextOccupiedSeat works on table seats, while GetSeatState wants a
    // view seat, hence the conversion in the loop. Seats in state 1 are passed over: if the next
    // seat is in state 1 and the one after it is not, one pass settles on the latter. The step
    // limit ends the search even if no seat qualifies, and a negative seat ends it at once.
    std::int16_t next = players->NextOccupiedSeat(mover->seatno, true);
    for (int step = 0;
         step < SeatCount && next >= 0 && players->GetSeatState(players->ViewSeatOfSeat(next)) == 1;
         ++step) {
        next = players->NextOccupiedSeat(next, true);
    }
    if (next == players->GetMySeat()) {
        // The board has not applied this move yet: the round is the one the move was made in.
        if (CSingletonGameParas::getDiagram()->GetRound() > 3) {
            // Reached from round 4 on. In earlier rounds the two buttons keep the state they had
            // instead of being switched off.
            EnableButton(kSurrender, true);
            EnableButton(kDraw, true);
        }
    } else {
        EnableButton(kSurrender, false);
        EnableButton(kDraw, false);
    }
}

// ---- commands

void CButtonBoard::SubmitLayout() {
    if (PlayerRole == ROLE_WATCHER) {
        return;
    }
    if (MessageBox(0, "您确定完成排兵布阵了么？", kBoxCaption, MB_YESNO | MB_ICONQUESTION) !=
        IDYES) {
        return;
    }
    CPlayerManager* players = Players();
    const PlayerRecord* me = players->GetMe();
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    LayoutRecord layout;
    layout.userId = me != nullptr ? static_cast<std::int32_t>(me->id) : 0;
    layout.seat = players->GetMyViewSeat();
    // The message carries absolute cells, unlike a layout file, whose points are in the user's own
    // frame and are turned on loading. Points and kinds share an index, so both follow the order
    // of this list.
    const auto cells = UserCells(layout.seat);
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        const CBasePiece* piece = diagram->GetPieceAt(&cells[i]);
        // A layout with a hole, or with another's piece in the user's area, is no layout.
        if (piece == nullptr || piece->GetOwner() != layout.seat) {
            return;
        }
        layout.point[i] = cells[i].GetCode();
        layout.kind[i] = piece->GetKind();
    }
    // Reached when the loop has filled all the entries, so an incomplete layout sends nothing.
    Send(MSG_LAYOUT, layout);
}

void CButtonBoard::Surrender() {
    if (PlayerRole == ROLE_WATCHER) {
        return;
    }
    const std::int16_t round = CSingletonGameParas::getDiagram()->GetRound();
    // A round equal to MinSurrenderRound is still refused; the first one allowed is the round
    // after it.
    if (round <= MinSurrenderRound) {
        // Allocated on the heap because a modeless dialog is still open when this method returns.
        auto* notice = new CDialogInformation();
        notice->SetText("游戏刚刚开始不久，不准投降！");
        notice->ShowModeless();
        return;
    }
    if (MessageBox(0, "您确定要认输么？", kBoxCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        return;
    }
    MoveRecord record;
    // Giving up travels as a move with a code of its own. No piece moves, so both cells are 0, and
    // the diagram is not touched here.
    record.code = MOVE_ARMY_OUT;
    record.seat = Players()->GetMyViewSeat();
    record.result = ARMY_OUT_GAVE_UP;
    record.from = 0;
    record.to = 0;
    record.time = 0;
    record.round = round;
    Send(MSG_MOVE, record);
}

void CButtonBoard::OfferDraw() {
    if (PlayerRole == ROLE_WATCHER) {
        return;
    }
    auto* dialog = new CDialogPeace();
    dialog->SetRequestMode(true);
    dialog->ShowModeless(); // the dialog sends the offer and frees itself
}

void CButtonBoard::SaveLayout() {
    CResumeManager::Instance()->SaveLayout();
}

void CButtonBoard::NewLayout() {
    CResumeManager* manager = CResumeManager::Instance();
    // Asks about saving when a layout or record is on the board. The answer decides whether
    // SaveLayout runs; the board is cleared either way.
    if (manager->LayoutState != LAYOUT_NONE) {
        CDialogVerify verify;
        verify.SetText("是否需要保存布局！");
        verify.DoModal();
        if (verify.GetAccepted() == 1) {
            manager->SaveLayout();
        }
    }
    manager->LayoutState = LAYOUT_OWN;
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    diagram->ClearAll();
    diagram->PlaceDefaultArmy(0);
    // A fresh layout has no moves to step through.
    EnableSteps(false);
    Repaint();
}

void CButtonBoard::LoadLayout() {
    if (PlayerRole == ROLE_WATCHER) {
        return;
    }
    // The first filter shows layouts; a record ending in .jqr is found through the second.
    // LoadFile then decides by the name, whichever filter was in use.
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||");
    dialog.SetInitialFolder(ManualPath.c_str());
    if (dialog.DoModal() != IDOK || dialog.GetPathName().empty()) {
        return;
    }
    LoadFile(dialog.GetPathName());
}

bool CButtonBoard::LoadFile(const std::string& gbkPath) {
    // Both loaders return false before they clear or fill the diagram, so a failed load needs no
    // repaint.
    const bool loaded = IsRecordPath(gbkPath) ? LoadRecordFile(gbkPath) : LoadLayoutFile(gbkPath);
    if (loaded) {
        Repaint();
    }
    return loaded;
}

bool CButtonBoard::LoadRecordFile(const std::string& gbkPath) {
    // A replay's moves go out as the user's own 631s: over a connection they would reach the
    // server as moves of the table.
    CResumeManager* manager = CResumeManager::Instance();
    // The mode is tested first, so outside local play the record is not even read.
    if (LocalMode != 1 || !manager->LoadRecord(gbkPath.c_str())) {
        AfxMessageBox(kReadFailed);
        return false;
    }
    const GameRecord& record = manager->Record();
    CSingletonGameParas::getDiagram()->ClearAll();
    manager->LayoutState = LAYOUT_RECORD;
    SeatCount = record.playerCount;
    // Set before the moves are sent, because StepReplay refuses to step while this is above 0. A
    // record of 120 moves starts it at 120.
    PendingMoves = static_cast<std::int16_t>(record.moves.size());
    manager->PlaceRecordPieces();
    EnableSteps(true);
    // The moves are looped back to the windows, which replay them without notices or sounds.
    const std::vector<MoveRecord> moves = record.moves;
    // Runs over a copy, so the loop does not depend on the manager's record staying unchanged
    // while moves are sent.
    for (const MoveRecord& move : moves) {
        Send(MSG_MOVE, move);
    }
    return true;
}

bool CButtonBoard::LoadLayoutFile(const std::string& gbkPath) {
    {
        // The inner scope closes the file again before ReadLayoutFile opens it by name.
        CFile probe;
        if (!probe.Open(gbkPath.c_str(), CFile::modeRead)) {
            return false; // a file that cannot be opened is passed over silently
        }
    }
    LayoutRecord layout;
    // Reading and checking both come before the first change to the diagram, so a bad file leaves
    // the pieces where they are.
    if (!CResumeManager::Instance()->ReadLayoutFile(gbkPath.c_str(), layout) ||
        !IsWholeLayout(layout)) {
        AfxMessageBox(kReadFailed);
        return false;
    }
    const std::int16_t colour = Players()->GetMyViewSeat();
    const CArmyBoard* board = CSingletonGameParas::getBoard();
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    if (LocalMode == 1) {
        diagram->ClearAll();
    } else {
        // The others' deployments stay: only the user's own area is laid anew.
        for (const CBasePoint& cell : UserCells(colour)) {
            diagram->RemovePieceAtStep(diagram->GetRound(), colour, cell, false);
        }
    }
    CResumeManager::Instance()->LayoutState = LAYOUT_OWN;
    for (int i = 0; i < LayoutRecord::PieceCount; ++i) {
        // The file's points are in the reference seat's frame and are turned to the user's seat
        // before a piece is laid.
        const CBasePoint absolute =
            board->RotatePoint(colour, ReferenceSeat, CBasePoint::FromCode(layout.point[i]));
        diagram->AddPiece(absolute, layout.kind[i], colour, 1, false);
    }
    EnableSteps(false);
    return true;
}

void CButtonBoard::StepReplay(bool forward) {
    // Stepping needs a loaded record whose moves have all been played in.
    if (PendingMoves > 0 || CResumeManager::Instance()->LayoutState != LAYOUT_RECORD) {
        return;
    }
    CArmyDiagram* diagram = CSingletonGameParas::getDiagram();
    CArmyBoardWindow* board = BoardWindow();
    // A step that changes no cell (a forfeited turn) is passed over, up to either end.
    for (;;) {
        // Remembered so that an unchanged step after the call shows that the end in that direction
        // has been reached.
        const std::int32_t before = diagram->GetShownStep();
        if (board != nullptr) {
            forward ? board->ReplayForward() : board->ReplayBack();
        } else {
            std::vector<PointCode> cells;
            forward ? diagram->StepForward(cells) : diagram->StepBack(cells);
        }
        // Stops at either end, after a single step when there is no board window, or once a step
        // has left a selection. If step 8 is a forfeited turn, going forward from 7 passes 8 with
        // nothing selected and stops at 9.
        if (diagram->GetShownStep() == before || !board || !board->m_vecSelection.empty()) {
            break;
        }
    }
}

void CButtonBoard::Repaint() {
    // Without a board window, or before its window exists, the model has still changed and there
    // is nothing to draw.
    if (CArmyBoardWindow* board = BoardWindow(); board != nullptr && board->GetSafeHwnd() != 0) {
        board->Redraw();
    }
}
