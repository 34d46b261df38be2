#pragma once
// CDialogActionBoard: the magic-action picker, a pop-up of dialog template 258 with a tab per
// action type, a paged grid of previews with the action names under them and a band with the
// page controls. A pick sends the action at once, or, for an action with a default message,
// opens the word dialog (CDialogActionWord) once the picker has gone.
//
// Made on the heap by CActionManager::ShowActionBoard and forgotten: the picker closes when the
// pointer leaves it, when it loses the focus or after a pick, and deletes itself once the
// handler that closed it has returned. It closes once, however often closing is asked for (a
// message box shown while closing takes the focus and asks again). It takes no mouse capture.
//
// The user's id is read from the directory once, when the picker is made, so painting and
// hit-testing never raise the directory's box. Game thread only.

#include "platform/gdi/DC.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiplusImage.h"
#include "platform/ui/Dialog.h"
#include "social/ActionBoardGrid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CActionManager;
struct ActionItem;

class CDialogActionBoard : public CDialog {
public:
    enum { IDD = 258 };

    // The grid geometry of the picker (rows and columns never below 1).
    class CActionBoard : public ActionBoardGrid {
    public:
        virtual ~CActionBoard() = default;
    };

    struct Tab {
        int typeIndex = 0;
        CRect rect;
        std::string caption; // GBK
    };

    // Nothing is shown yet. `manager` must outlive the picker's window.
    CDialogActionBoard(CWnd* owner, CActionManager* manager, std::uint32_t targetId);
    ~CDialogActionBoard() override;

    // Creates the window owned by `owner`, places it at the screen rectangle and paints it at
    // once; from then on the picker frees itself. FALSE when the window cannot be made: the
    // caller still owns the object.
    BOOL ShowAt(CWnd* owner, const CRect& rect);
    // Pages of the type (every item of it counts, whether the target gets it or not).
    int GetPageCount(int typeIndex) const;

    BOOL OnInitDialog() override;

    // For tests and the main view's tests: the state a user sees.
    int CurrentType() const { return m_nCurrentType; }
    int CurrentPage() const { return m_nPage; }
    const CActionBoard* Grid() const { return m_pBoard.get(); }
    const std::map<int, Tab>& Tabs() const { return m_mapTabs; }
    const CRect& PreviousPageRect() const { return m_rcPrevious; }
    const CRect& NextPageRect() const { return m_rcNext; }
    const CRect& PageCounterRect() const { return m_rcCounter; }
    const CRect& HoverCell() const { return m_rcHover; }
    int TopBandHeight() const { return m_nTopHeight; }
    // Indices into the manager's items of the items shown on the current page, in order.
    std::vector<std::size_t> ShownItems() const;
    // The client rectangle of the index-th shown cell of the page (from 0).
    CRect CellRect(int indexOnPage) const;

    // Makes and shows a picker for the target; it frees itself when it closes.
    static void Open(CActionManager& manager, CWnd* owner, const CRect& rect,
                     std::uint32_t targetId);

    // The pickers alive now (made and not yet deleted); tests watch them go.
    static int LiveCount();

protected:
    void OnCancel() override;
    void PostNcDestroy() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnKillFocus(CWnd* newWindow) override;
    void OnCaptureChanged(CWnd* window) override;
    HCURSOR OnQueryDragIcon() override;

private:
    // The index into the manager's items of the shown item whose cell holds the point strictly
    // inside (and its place on the page), or -1.
    int HitItem(CPoint point, int* indexOnPage = nullptr) const;
    void DrawCaption(CDC& dc, const std::string& text, const CRect& rect, COLORREF colour);
    void DrawTab(CDC& dc, const Tab& tab, int frame, COLORREF colour);
    void DrawGrid(CDC& dc);
    void DrawHoverOutline(CDC& dc);
    Gdiplus::Image* PictureOf(std::size_t itemIndex);
    void LayoutLabels(int width, int height);

    CActionManager* m_pManager;
    std::unique_ptr<CActionBoard> m_pBoard;
    CRect m_rcHover;
    int m_nCurrentType = 0;
    std::map<int, Tab> m_mapTabs;
    int m_nPage = 1;
    int m_nTopHeight = 0;
    int m_nBottomHeight = 0;
    CRect m_rcPrevious;
    CRect m_rcNext;
    CRect m_rcCounter;
    HBITMAP m_hTopButtons = nullptr; // the skin's; not owned
    CFont m_font;
    bool m_bHover = false;
    std::uint32_t m_nTargetId;
    HICON m_hIcon = nullptr;
    bool m_bTracking = false;

    std::uint32_t m_nMySelfId = 0;
    // What the pointer is over (a tab's type index, or the page labels), kept so that a repaint
    // shows the same highlight as the direct drawing of the move.
    int m_nHoverTab = -1;
    int m_nHoverLabel = 0; // 0 none, -1 previous page, +1 next page
    // Pictures decoded from the items' preview bytes, once per picker; the default picture too.
    std::map<std::size_t, std::unique_ptr<Gdiplus::Image>> m_pictures;
    std::unique_ptr<Gdiplus::Image> m_defaultPicture;
    bool m_bDefaultLoaded = false;

    // While one lives, a picker whose window has gone is not deleted yet; the last one to end
    // deletes it. Every message handler and ShowAt run inside one.
    class DispatchScope {
    public:
        explicit DispatchScope(CDialogActionBoard* board);
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        CDialogActionBoard* m_board;
    };

    bool m_bClosing = false;
    bool m_bWindowGone = false;
    int m_nDispatchDepth = 0;
};
