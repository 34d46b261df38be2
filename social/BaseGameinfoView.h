#pragma once
// CBaseGameinfoView: the info view, a plain child window of the main view (id 223) that holds
// the player list and takes the game messages after the chat view: the person list and person
// enter messages fill the list (and the player registry), a leave removes a row, the score
// message refreshes the counts of the players at seats 0 and 1. Picking a row puts a form of
// address for that person into the chat input. Game thread only.

#include "social/VorPersonListImp.h"

#include "platform/window/Wnd.h"

#include <cstdint>

class CMainFrame;
class CMessageRev;
class CVorChatImp;
struct NetPersonRecord;

inline constexpr UINT GameinfoViewId = 223;
inline constexpr UINT PersonMenuId = 139;
inline constexpr UINT InfoViewPatternBitmap = 220;

class CBaseGameinfoView : public CWnd {
public:
    CBaseGameinfoView() = default;
    ~CBaseGameinfoView() override;

    // A visible child of `parent` with the view's id.
    BOOL Create(CWnd* parent, UINT id = GameinfoViewId);

    // The column of an index 0 to 7 (its id); -1 for another index, the column left alone.
    static int GetColumn(int index, PersonListColumn& column);
    // Removes the person's row and adds it again from the record.
    void UpdatePerson(const PlayerRecord* record);

    CTablePersonListImp& GetListImp() { return m_listImp; }
    void SetMainFrame(CMainFrame* frame) { m_pFrame = frame; }
    // Where a picked person's form of address goes: by default the chat pane of the main view
    // that holds the info view (CMainView::GetChatView), or of the chat view beside it under
    // another parent; nothing when there is none.
    void SetChatPane(CVorChatImp* chat) { m_pChat = chat; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

    void OnGameMessage(CMessageRev* message);
    void OnPersonPicked(const PlayerRecord* record);

private:
    void AddListedPerson(const NetPersonRecord& person);
    void MarkMe();
    CVorChatImp* FindChatPane() const;

    CTablePersonListImp m_listImp;
    CMainFrame* m_pFrame = nullptr;
    CVorChatImp* m_pChat = nullptr;
};
