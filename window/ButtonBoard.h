#pragma once
// CButtonBoard: the strip of command buttons beside the board, one bitmap button
// (window/BitmapViewer.h) per command, laid out on the skin's grid.
//   - network play (LocalMode 0): 开始, 认输, 和棋, 加载布局, 保存布局, all disabled until the
//     deployment starts; the game messages switch them on and off (OnGameMessage);
//   - local play: 加载布局, 新建布局, 保存布局, and the replay's 上一步 and 下一步, which are
//     enabled only while a game record is shown;
//   - in both, 被吃棋子 opens the captured-pieces window and is always enabled.
// The bar is the second receiver of the game messages, after the main view and before the board:
// it reads the board model as it was before the board applied the message.
//
// Files: LoadFile(path) is the one loader of a game record (.jqr, any case, local play only) and
// of a layout (anything else). A file is read and checked whole before anything changes; a
// refused file leaves the board model, LayoutState, SeatCount and PendingMoves as they were.
//
// A button reports its click as a posted WM_LBUTTONUP with its id in wParam and lParam 0; the
// bar acts on that report only, never on a real release over its own body. Game thread only.

#include "window/BitmapViewer.h"

#include "platform/gdi/Bitmap.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

struct MessageHeader;
class CMessageRev;

class CButtonBoard : public CWnd {
public:
    struct GButton {
        std::int32_t id = 0;
        std::string tooltip;
        std::string caption;
        std::uint8_t placed = 0;
        std::uint8_t enabled = 0;
        std::int32_t baseImage = 0;
        std::int32_t firstFrame = 0;
        std::int32_t secondFrame = 0;
        std::int16_t slot = -1;
    };

    // Button ids, also the controls' command ids.
    static constexpr int kStart = 135;
    static constexpr int kSurrender = 105;
    static constexpr int kDraw = 106;
    static constexpr int kLoadLayout = 108;
    static constexpr int kSaveLayout = 107;
    static constexpr int kNewLayout = 128;
    static constexpr int kStepBack = 129;
    static constexpr int kStepForward = 139;
    static constexpr int kCapturedPieces = 131;
    static constexpr UINT kBaseImage = 207;
    static constexpr UINT kFirstFrame = 209;
    static constexpr UINT kSecondFrame = 208;

    // Takes the grid from the skin.
    CButtonBoard();
    ~CButtonBoard() override;

    // The buttons of the play mode (LocalMode now), their slots and enabled states, laid out.
    void CreateButtons();
    void AddButton(int id, UINT captionId, const RECT& rect, int baseImage, int firstFrame,
                   int secondFrame);
    // Ignored for an unknown id. A slot already taken moves that button and every one above it
    // up by one.
    void SetButtonSlot(int id, int slot);
    void LayoutButtons();
    CSize GetBarSize() const;
    void EnableButton(int id, bool on);
    void EnableAllButtons(bool on);

    // The commands.
    virtual void NewLayout();
    virtual void LoadLayout();
    virtual void SaveLayout();
    virtual void OfferDraw();
    virtual void Surrender();
    virtual void SubmitLayout();
    // One recorded move back or forward: the replay steps until a cell changes or an end is
    // reached. Nothing while replayed moves are still pending or no record is shown.
    void StepReplay(bool forward);

    // Loads a game record or a layout (GBK Windows path); false when nothing was loaded.
    bool LoadFile(const std::string& gbkPath);

    void OnNetMessage(CMessageRev* message);
    void OnGameMessage(const MessageHeader& header, std::span<const std::uint8_t> body);

    const std::map<int, GButton>& GetButtons() const { return m_buttons; }
    CBitmapViewer* GetControl(int id) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnButtonUp(WPARAM commandId, LPARAM lParam);

private:
    bool LoadRecordFile(const std::string& gbkPath);
    bool LoadLayoutFile(const std::string& gbkPath);
    void OnMove(std::span<const std::uint8_t> body);
    void EnableSteps(bool on);
    void Repaint();

    // The button images by resource id, shared by the buttons, which never release them: kept
    // here until the controls (declared after them) are gone.
    HBITMAP Bitmap(int resourceId);
    std::map<int, std::unique_ptr<CBitmap>> m_bitmaps;
    std::map<int, GButton> m_buttons;
    std::map<int, std::unique_ptr<CBitmapViewer>> m_controls;
    CSize m_pitch;
    CSize m_buttonSize;
    std::int16_t m_columns = 1;
    std::int16_t m_rows = 1;
};
