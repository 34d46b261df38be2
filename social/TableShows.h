#pragma once
// CTableShows: the magic actions of one main view, behind the view's CMainViewShows. It makes the
// magic-action manager over the view (its owner window and listener), the view's person
// directory and the avatar windows, and loads the catalogue at once. Game thread only.

#include "social/ActionManager.h"
#include "social/GameActionListion.h"
#include "window/MainViewShows.h"

#include <memory>

class CBaseTool;
class CMainView;

class CTableShows final : public CMainViewShows {
public:
    // `view` and `directory` must outlive the object (the view owns it); `boards` too, when
    // there are avatar windows (nullptr: none, and every action plays over the view).
    CTableShows(CMainView* view, CBaseTool* directory, CAvatarBoards* boards);
    ~CTableShows() override;

    void OnActionRequest(const ActionRequest& request) override;
    const std::string* FindActionName(std::int32_t category, std::int32_t actionId) override;
    const ActionRequest* FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                           std::int32_t actionId) override;
    void PlayChosen(const ActionRequest* request) override;
    void GetBoardSize(int& width, int& height) override;
    void ShowActionBoard(const CRect& rect, std::uint32_t targetId) override;
    CSize AvatarPictureSize() override;

    CActionManager& Actions() { return *m_pActions; }

private:
    std::unique_ptr<CActionManager> m_pActions;
};
