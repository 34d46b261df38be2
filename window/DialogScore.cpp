/*
 * Lists a round's score in a list control, one row per seat. m_score must be filled before the
 * window is made, because OnInitDialog calls FillRows, which reads it. FillRows only appends, so a
 * second call on the same window would list the seats again. The scoreColumns table drives both
 * the headings and the values, which keeps the two in step. The close button and the close mark
 * have different ids, but OnButtonCommand treats them alike.
 */
#include "window/DialogScore.h"

#include "model/PlayerManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/window/Application.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int listId = 1012;
constexpr int closeWidth = 32;
constexpr int closeHeight = 18;
constexpr UINT closeNormalBitmap = 209;
constexpr UINT closeHoverBitmap = 208;

// One list column. Its place in the table below is its place on screen, and row is the first index
// into m_score.values.
struct Column {
    const char* title;
    int row; // the score row shown, -1 for the name
};
// The draws come before the losses on screen, though the record keeps them the other way round.
constexpr Column scoreColumns[CDialogScore::columns] = {
    {"名字", -1}, {"本局分", 1}, {"总分", 2}, {"总胜", 3}, {"总平", 5}, {"总负", 4},
};

} // namespace

CDialogScore::CDialogScore(CWnd* parent) : CSkinnedDialog(IDD, parent) {
    m_strTitle = "分数信息";
}

void CDialogScore::DoDataExchange(CDataExchange* pDX) {
    CSkinnedDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_okButton);
    DDX_Control(pDX, listId, m_list);
}

BOOL CDialogScore::OnInitDialog() {
    CSkinnedDialog::OnInitDialog();
    // Centred across the screen, with a quarter of the free height above: on 1920 by 1080 the
    // corner is at (815, 232).
    MoveWindow((GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 4, width, height);
    m_list.MoveWindow(12, 40, 266, 78);
    // The layered style has to be on the window first, as SetLayeredWindowAttributes fails without
    // it.
    ModifyStyleEx(0, WS_EX_LAYERED);
    SetLayeredWindowAttributes(0, opacity, LWA_ALPHA);
    if (m_font.GetSafeHandle() == nullptr) {
        m_font.CreateFont(12, 6, 0, 0, 500, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                          "宋体");
    }
    m_list.SetFont(&m_font);
    m_okButton.SetFont(&m_font);
    LoadSkinBitmaps();
    AddCloseMark(closeMarkCommand);

    CRect listClient;
    m_list.GetClientRect(&listClient);
    // Whole pixels only: a client width of 262 gives six columns of 43 and leaves 4 pixels unused
    // at the right.
    const int columnWidth = listClient.Width() / columns;
    for (int column = 0; column < columns; ++column) {
        m_list.InsertColumn(column, scoreColumns[column].title, LVCFMT_LEFT, columnWidth);
    }
    FillRows();

    CRect client;
    GetClientRect(&client);
    const int left = (client.Width() - closeWidth) / 2;
    const int top = client.Height() - 32;
    auto button = std::make_unique<CBitmapViewer>();
    // If the button's window cannot be made, the unique_ptr drops the object and the dialog opens
    // without it; the close mark was added earlier.
    if (button->Create(this, CRect(left, top, left + closeWidth, top + closeHeight), 1,
                       WS_VISIBLE)) {
        m_closeNormal.LoadBitmap(closeNormalBitmap);
        m_closeHover.LoadBitmap(closeHoverBitmap);
        button->SetImageType(CBitmapViewer::BitmapHandles);
        button->AddFrameHandle(static_cast<HBITMAP>(m_closeNormal));
        button->AddFrameHandle(static_cast<HBITMAP>(m_closeHover));
        button->SetDisabledImageHandle(static_cast<HBITMAP>(m_closeNormal));
        button->SetTooltipText("");
        button->SetTooltipRelay(true);
        button->SetCommandId(closeCommand);
        button->SetAnimated(false);
        button->SetEnabled(true);
        button->SetCaption("关闭");
        button->SetTextColor(RGB(0, 0, 0));
        // Ownership moves to the dialog here and the local pointer is empty afterwards, so all the
        // setup has to come before this call.
        AddButton(std::move(button));
    }
    return TRUE;
}

void CDialogScore::FillRows() {
    // Without its window the list can take no rows.
    if (m_list.GetSafeHwnd() == 0) {
        return;
    }
    CPlayerManager* players = CSingletonGameParas::getPlayerManager();
    // Keeps seat inside the score arrays whatever SeatCount holds: 6 gives 4 seats, a negative
    // count gives none.
    const int seats = std::clamp<int>(SeatCount, 0, ScoreRecord::Seats);
    for (int seat = 0; seat < seats; ++seat) {
        const PlayerRecord* player = players->FindBySeat(static_cast<std::int16_t>(seat));
        char name[sizeof PlayerRecord::username + 1] = {};
        if (player != nullptr) {
            // The precision stops the read at the end of the field, so a name that fills it
            // without a terminating zero is still copied whole; the extra byte in name holds the
            // zero.
            std::snprintf(name, sizeof name, "%.*s", static_cast<int>(sizeof player->username),
                          player->username);
        }
        const int item = m_list.InsertItem(m_list.GetItemCount(), name);
        // Starts at 1 because column 0 is the name and its row of -1 is no valid index. Column 4
        // reads score row 5 and column 5 reads row 4, as the table swaps draws and losses.
        for (int column = 1; column < columns; ++column) {
            // Enough for the longest 32-bit value: -2147483648 takes 11 characters and the zero.
            char value[16];
            std::snprintf(value, sizeof value, "%d",
                          m_score.values[scoreColumns[column].row][seat]);
            m_list.SetItemText(item, column, value);
        }
    }
}

std::vector<std::vector<std::string>> CDialogScore::GetRows() const {
    std::vector<std::vector<std::string>> rows;
    if (m_list.GetSafeHwnd() == 0) {
        return rows;
    }
    // Reads back from the control, not from m_score, so the result is what the list really shows,
    // with each cell limited to 63 bytes.
    for (int item = 0; item < m_list.GetItemCount(); ++item) {
        std::vector<std::string>& row = rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            char cell[64] = {};
            m_list.GetItemText(item, column, cell, sizeof cell);
            row.emplace_back(cell);
        }
    }
    return rows;
}

bool CDialogScore::OnButtonCommand(WPARAM commandId) {
    if (commandId != closeCommand && commandId != closeMarkCommand) {
        return false;
    }
    // Comes before CloseDialog, while the window that received the message still exists.
    Default();
    CloseDialog();
    return true;
}
