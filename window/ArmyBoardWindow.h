#pragma once
// CArmyBoardWindow: the board window. It is the model's CArmyBoard (the services the rules and
// the board model use) with the window on top: the screen geometry and the turning between the
// absolute frame and the user's view, the painting of pieces, outlines and the move trail, the
// mouse (deployment swaps, picking and moving), and the game messages of a round. The board
// registry makes it once InstallBoardWindowFactory has run; the board pane creates its window.
//
// Points: every point the board keeps (selection, last move, move path, picked and target) is in
// the absolute frame. A point is turned into the user's view (the user's colour) only to be
// drawn, and a pixel's point is turned back before it is used. In local play, and while the user
// has no colour, nothing is turned.
//
// Everything runs on the game thread. Every WM_GAMEMSG is released once, whatever it holds.

#include "model/ArmyBoard.h"
#include "model/MoveRecord.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObjects.h"
#include "protocol/MessageHeader.h"
#include "window/TipToolWnd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

class CDialogCutPiece;
struct ScoreRecord;

class CArmyBoardWindow : public CArmyBoard {
public:
    CArmyBoardWindow();
    // Destroys the tip bubble's and the captured-pieces windows, each before its object, then the
    // board's own window.
    ~CArmyBoardWindow() override;

    // The control id of the board window among the main view's children.
    static constexpr UINT kWindowId = 102;
    // The blink timer, started by the start of play.
    static constexpr UINT_PTR kBlinkTimerId = 100;
    static constexpr UINT kBlinkPeriodMs = 500;
    // Between the two clicks of a swap.
    static constexpr DWORD kSwapPauseMs = 100;
    // Sounds: the move, an accepted click, a refused click (no wave: silent).
    static constexpr std::uint16_t kSoundMove = 501;
    static constexpr std::uint16_t kSoundClick = 503;
    static constexpr std::uint16_t kSoundRefused = 504;
    // The context menu and its commands.
    static constexpr UINT kContextMenuId = 134;
    static constexpr UINT kCommandSound = 32769;
    static constexpr UINT kCommandOptions = 32770;
    static constexpr UINT kCommandHelp = 32771;
    static constexpr UINT kCommandLeave = 65535;
    // The point a sent move leaves as the picked point: code -1, never a board point.
    static CBasePoint NoPoint() { return CBasePoint(0, -1); }

    // ---- geometry (pixels); set by the pane before and after the window exists
    void SetBoardSize(int width, int height);
    void SetSpacing(int columnStep, int rowStep);
    // The cross terms: horizontal pixels per row step and vertical pixels per column step.
    void SetSkew(std::int16_t horizontalPerRow, std::int16_t verticalPerColumn);
    void SetOrigin(int x, int y);
    CSize GetBoardSize() const { return CSize(m_nBoardWidth, m_nBoardHeight); }

    // The pixel centre of a point of the view.
    virtual CPoint PointToPixel(CBasePoint point) const;
    // The nearest point of the view, in integer arithmetic truncating toward zero. With a
    // spacing whose determinant is 0 there is none: the invalid point (-1, -1).
    virtual CBasePoint PixelToPoint(int x, int y) const;

    // The absolute point shown at the view point, and back (local play and a user without a
    // colour: the same point).
    CBasePoint ToView(CBasePoint absolute) const;
    CBasePoint FromView(CBasePoint view) const;
    // The absolute point under a pixel of the window.
    CBasePoint PointAtPixel(CPoint pixel) const;

    // ---- board services with the window's own rules
    // A piece of the user's seat, and not on a headquarters point.
    virtual bool CanSelectPiece(CBasePoint point) const;
    // The picked piece may go to the point: the caches first, no attack on a camp, then the rule.
    virtual bool CanMoveTo(CBasePoint point);
    void ShowTip(const char* text, bool show) override;

    // ---- painting
    virtual void DrawPieces(CDC* dc);
    virtual void DrawHighlights(CDC* dc);
    void DrawMoveTrail(CDC* dc);
    // The whole window again, with erasing.
    void Redraw();
    // The board model's replay by one step, the selection list refilled, then a repaint.
    void ReplayForward();
    void ReplayBack();
    // Opens the captured-pieces window: a new object with its window (modeless, no parent) when
    // the board holds none or the one it holds has no window (that old object goes first), then
    // shows it and rebuilds its text.
    void ShowCutPieceDialog();
    CDialogCutPiece* GetCutPieceDialog() const { return m_pCutPiece.get(); }

    // ---- round state
    // Clears the blink and layout-accepted flags, the point lists, the picked and hover-target
    // flags and both target caches.
    virtual void ResetRound();
    void SetPicking(bool on);
    void SetWaiting(bool on) { m_bWaiting = on; }
    bool IsWaiting() const { return m_bWaiting; }

    // ---- game messages
    // The dispatcher by type over a body as received (network order); a body shorter than its
    // type's record drops the message (a short move still counts PendingMoves down).
    virtual void OnGameMessage(const MessageHeader& header, std::span<const std::uint8_t> body);
    // The army-out decision, the model update and, for the user's own move that ends the
    // round, the end message.
    void ApplyMoveResult(const MoveRecord& record);
    // The forfeit when the user has nothing left that can move.
    virtual void CheckNoMovablePiece(const MoveRecord& record);

    // ---- state, read by the tests and the button bar
    bool IsPicked() const { return m_bPicked; }
    bool IsPicking() const { return m_bPicking; }
    bool IsHoverTarget() const { return m_bHoverTarget; }
    bool IsBlinkHidden() const { return m_bBlink; }
    bool IsLayoutAccepted() const { return m_bLayoutAccepted; }
    CBasePoint GetPickedPoint() const { return m_ptPicked; }
    CBasePoint GetTargetPoint() const { return m_ptTarget; }
    const std::vector<PointCode>& LegalTargets() const { return m_vecLegalTarget; }
    const std::vector<PointCode>& IllegalTargets() const { return m_vecIllegalTarget; }
    CTipToolWnd* GetTipWindow() const { return m_pTip.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The play-time handlers (not deploying, not local play).
    void OnPlayLButtonDown(CPoint pixel);
    void OnPlayMouseMove(CPoint pixel);

    // The windows the board opens. Each opens its dialog; a test board records them instead.
    // A notice box and a hint, modeless and without a parent (GBK texts).
    virtual void ShowNotice(const char* text);
    virtual void ShowHint(const char* text);
    // The answer dialog to a draw offer from the seat; its window, or 0 when none opened. While
    // that window exists, further offers from the seat open nothing.
    virtual HWND ShowDrawAnswer(std::int16_t seat, const char* text);
    virtual void ShowScore(const ScoreRecord& score);
    virtual void ShowLeaveDialog();
    virtual void ShowOptions();
    virtual void OpenHelp();
    // The sound service, only while SoundOn.
    virtual void PlaySoundId(std::uint16_t id);

private:
    void Pick(CBasePoint point);
    void MakeMove(CBasePoint target);
    void OutlineCell(CDC* dc, CBasePoint absolute);
    HICON TrailIcon(int id);

    void OnNewRound();
    void OnDeployStart();
    void OnLayout(std::span<const std::uint8_t> body);
    void OnPlayStart(std::span<const std::uint8_t> body);
    void OnMove(std::span<const std::uint8_t> body);
    void OnDrawOffer(std::span<const std::uint8_t> body);
    void OnDrawAnswer(std::span<const std::uint8_t> body);
    void OnShowPiece(std::span<const std::uint8_t> body);
    void OnScore(std::span<const std::uint8_t> body);
    void AdvanceRoundAfter(std::int16_t mover);
    void SendGameEnd(std::int16_t hasWinner, std::int16_t winnerSeat);

    // Geometry: column step A, row step D, cross terms B (x per row) and C (y per column).
    int m_nBoardWidth = 0;
    int m_nBoardHeight = 0;
    int m_nSpacingX = 0;
    int m_nSpacingY = 0;
    std::int16_t m_nSkewX = 0;
    std::int16_t m_nSkewY = 0;
    CPoint m_ptOrigin;

    CBasePoint m_ptPicked;
    CBasePoint m_ptTarget;
    std::vector<PointCode> m_vecLegalTarget;
    std::vector<PointCode> m_vecIllegalTarget;

    bool m_bPicked = false;
    bool m_bHoverTarget = false;
    bool m_bPicking = false;
    bool m_bWaiting = false;
    bool m_bBlink = false;
    bool m_bLayoutAccepted = false;

    HCURSOR m_hArrow = 0;
    HCURSOR m_hCross = 0;

    TipRecord m_tipRecord;
    std::unique_ptr<CTipToolWnd> m_pTip;
    std::unique_ptr<CDialogCutPiece> m_pCutPiece;
    // The trail's icons, decoded once.
    std::map<int, HICON> m_mapTrailIcon;
    // The open answer dialog of each offering seat.
    std::map<std::int16_t, HWND> m_drawAnswers;
    // The paint's memory bitmap, kept while the board size stays.
    CDC m_memory;
    CBitmap m_memoryBitmap;
    CBitmap* m_pOldMemoryBitmap = nullptr;
    CSize m_memorySize;
};

// Makes the board registry create board windows from now on (program start, window tests).
void InstallBoardWindowFactory();
