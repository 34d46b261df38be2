#pragma once
// CAvactBoard: one player's avatar window, a child of the main view (class "AvactBoard"). It
// shows the player's avatar, a Flash movie or an (animated) image, above a strip of five
// buttons: 0 big/small, 1 the avatar shop, 2 refresh (does nothing), 3 the magic-action picker
// aimed at the player, 4 top-up. It switches between a small rectangle beside the player's seat
// and a big one (both in the parent's client coordinates); it starts small.
//
// The window keeps its own copy of the player's entry. A show that cannot be had (no file, a
// path under 3 characters, no Flash) falls back to the default avatar of the player's sex; a
// Flash control that cannot be made or offers no movie interface leaves the window without movie
// and image, as does a movie that fails to load. Game thread only.

#include "app/AnimationImage.h"
#include "app/ImageHolder.h"
#include "platform/window/ControlSite.h"
#include "platform/window/ToolTipCtrl.h"
#include "platform/window/Wnd.h"
#include "social/AvactManager.h"
#include "social/AvactSkin.h"
#include "social/AvatarBoardLayout.h"

#include <memory>

class CAvactBoard : public CWnd {
public:
    static constexpr const char* ClassName = "AvactBoard";
    // The Flash control's child id.
    static constexpr UINT flashControlId = 33005;
    static constexpr UINT_PTR animationTimerId = 1;
    static constexpr UINT animationPeriodMs = 100;
    // The big window's background.
    static constexpr COLORREF bigBackground = 0x00F5F5F5;

    // Registers the window class when it is not registered yet; a failure throws the class
    // library's resource exception.
    CAvactBoard(CAvactManager* manager, const AvatarShowEntry& entry);
    ~CAvactBoard() override;

    // Loads the skin and the button strips, creates the window (visible, empty, with `id`) and
    // chooses the show. FALSE when the window cannot be made.
    BOOL CreateShow(CWnd* parent, UINT id);
    // Takes the entry and chooses the show afresh, then repaints.
    void UpdateShow(const AvatarShowEntry& entry);
    // Stores the size and moves the window to its big or small rectangle.
    void SetBig(BOOL big);
    BOOL IsBig() const { return m_bBig; }
    void SetRects(const CRect& big, const CRect& small);
    // The big or the small rectangle, as the size selects.
    CRect GetCurrentRect() const { return m_bBig ? m_rcBig : m_rcSmall; }
    void SetPictureSize(const CSize& size) { m_szPicture = size; }
    void SetCoreRect(const RECT& core) { m_rcCore = core; }

    const AvatarShowEntry& Entry() const { return m_entry; }
    // The Flash control's movie interface; nullptr while no movie is shown.
    IShockwaveFlash* Flash() const { return m_pFlash; }
    const CControlSite& FlashSite() const { return m_Flash; }
    // The image; nullptr before the first load.
    const CAnimationImage* Image() const { return m_pImage.get(); }
    const AvatarButtons& Buttons() const { return m_rcButtons; }
    int BarHeight() const { return m_nBarHeight; }
    // The tooltip; no window before the pointer first reached a button.
    CToolTipCtrl& ToolTip() { return m_tip; }

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    enum class ShowCall { Create, Update };
    void ChooseShow(ShowCall call);
    void SetUpFlash();
    void ReleaseFlash();
    void LoadImage(const char* path);
    void LoadDefaultAvatar();
    CRect PictureArea() const;
    void DrawButton(CDC* dc, int button, bool hover);
    void OpenPage(const char* path);

    CAvactManager* m_pManager;
    AvatarShowEntry m_entry;
    CControlSite m_Flash;
    IShockwaveFlash* m_pFlash = nullptr;
    std::unique_ptr<CAnimationImage> m_pImage;
    CImageHolder m_imgButtons;
    CImageHolder m_imgButtonsOver;
    CToolTipCtrl m_tip;
    BOOL m_bBig = FALSE;
    CRect m_rcBig;
    CRect m_rcSmall;
    CSize m_szPicture;
    RECT m_rcCore{};
    int m_nBarHeight = 0;
    bool m_bTracking = false;
    CPoint m_ptLast;
    AvatarButtons m_rcButtons{};
    CAvactSkin m_skin;
};
