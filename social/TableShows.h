#pragma once
// CTableShows: the avatar shows and the magic actions of one main view, behind the view's
// CMainViewShows. It makes, in this order, the avatar manager over the view (parent window and
// listener) and the view's person directory, initialised at once, and the magic-action manager
// over the same, playing over the avatar windows, whose catalogue it loads at once. Game thread
// only.

#include "social/ActionManager.h"
#include "social/AvactManager.h"
#include "social/GameActionListion.h"
#include "window/MainViewShows.h"

#include <memory>

class CBaseTool;
class CMainView;

class CTableShows final : public CMainViewShows {
public:
    // `view` and `directory` must outlive the object (the view owns it). With `boards` (which
    // must outlive it too) the actions play over those windows rather than the avatar manager's.
    CTableShows(CMainView* view, CBaseTool* directory, CAvatarBoards* boards = nullptr);
    ~CTableShows() override;

    void OnActionRequest(const ActionRequest& request) override;
    const std::string* FindActionName(std::int32_t category, std::int32_t actionId) override;
    const ActionRequest* FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                           std::int32_t actionId) override;
    void PlayChosen(const ActionRequest* request) override;
    void GetBoardSize(int& width, int& height) override;
    void ShowActionBoard(const CRect& rect, std::uint32_t targetId) override;
    CSize AvatarPictureSize() override;
    void OnAvatarData(std::span<const std::uint8_t> body) override;
    void PlaceAvatars() override;

    CActionManager& Actions() { return *m_pActions; }
    CAvactManager& Avatars() { return *m_pAvatars; }

private:
    // Made first: the magic actions play over its windows.
    std::unique_ptr<CAvactManager> m_pAvatars;
    std::unique_ptr<CActionManager> m_pActions;
};
