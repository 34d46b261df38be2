#pragma once
// CTableShows: the avatar shows and the magic actions of one main view. It makes, in this order,
// the listener on the view (CGameActionListion, each operation forwarded to the view's own), the
// avatar manager and the magic-action manager, whose catalogue it loads at once. Both managers
// hold the listener and the view's person directory without owning them. Game thread only.

#include "social/ActionManager.h"
#include "social/GameActionListion.h"
#include "window/MainViewShows.h"

#include <memory>

class CBaseTool;
class CMainView;

// The listener: what the managers and the picker ask of the main view.
class CViewActionListion final : public CGameActionListion {
public:
    explicit CViewActionListion(CMainView* view) : m_pView(view) {}
    CRect GetActionShowRect(std::uint32_t personId) override;
    CRect GetSeatShowRect(std::uint32_t personId) override;
    void ShowActionBoard(int screenX, int screenY, std::uint32_t personId) override;
    void SendAction(const ActionRequest* request) override;

private:
    CMainView* m_pView;
};

class CTableShows final : public CMainViewShows {
public:
    // `view` and `directory` must outlive the object (the view owns it).
    CTableShows(CMainView* view, CBaseTool* directory);
    ~CTableShows() override;

    void OnActionRequest(const ActionRequest& request) override;
    const std::string* FindActionName(std::int32_t category, std::int32_t actionId) override;
    const ActionRequest* FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                           std::int32_t actionId) override;
    void PlayChosen(const ActionRequest* request) override;
    void GetBoardSize(int& width, int& height) override;
    void ShowActionBoard(const CRect& rect, std::uint32_t targetId) override;
    CSize AvatarPictureSize() override;

    CGameActionListion& Listener() { return m_listener; }
    CActionManager& Actions() { return *m_pActions; }

private:
    CViewActionListion m_listener;
    // The avatar windows the actions play over; none while the table has no avatar manager.
    CAvatarBoards* m_pAvatarBoards = nullptr;
    std::unique_ptr<CActionManager> m_pActions;
};
