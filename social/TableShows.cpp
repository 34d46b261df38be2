/*
 * Splits the view's show requests between two managers: m_pActions takes the magic actions, their
 * names, queue and board, while m_pAvatars takes the avatar pictures, data and placement. The
 * constructor makes both and neither is replaced later, so the forwarding methods use them without
 * a null check.
 */
#include "social/TableShows.h"

#include "window/MainView.h"

CTableShows::CTableShows(CMainView* view, CBaseTool* directory, CAvatarBoards* boards) {
    m_pAvatars = std::make_unique<CAvactManager>(view, view, directory);
    m_pAvatars->Init();
    m_pActions = std::make_unique<CActionManager>(view, view, directory,
                                                  boards != nullptr ? boards : m_pAvatars.get());
    m_pActions->LoadConfig();
}

// Members are destroyed in reverse order of declaration, so the actions go before the avatar
// manager whose windows they may play over.
CTableShows::~CTableShows() = default;

void CTableShows::OnActionRequest(const ActionRequest& request) {
    m_pActions->OnActionRequest(&request);
}

const std::string* CTableShows::FindActionName(std::int32_t category, std::int32_t actionId) {
    const ActionItem* item = m_pActions->FindAction(category, actionId);
    // Points at the name inside the catalogue item, not at a copy; nullptr when no item matches
    // both numbers.
    return item != nullptr ? &item->name : nullptr;
}

const ActionRequest* CTableShows::FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                                    std::int32_t actionId) {
    return m_pActions->FindQueuedRequest(serial, category, actionId);
}

void CTableShows::PlayChosen(const ActionRequest* request) {
    m_pActions->PlayQueued(request);
}

void CTableShows::GetBoardSize(int& width, int& height) {
    m_pActions->GetBoardSize(width, height);
}

void CTableShows::ShowActionBoard(const CRect& rect, std::uint32_t targetId) {
    m_pActions->ShowActionBoard(rect.left, rect.top, rect.right, rect.bottom, targetId);
}

CSize CTableShows::AvatarPictureSize() {
    return m_pAvatars->GetPictureSize();
}

void CTableShows::OnAvatarData(std::span<const std::uint8_t> body) {
    m_pAvatars->OnAvatarData(body);
}

void CTableShows::PlaceAvatars() {
    m_pAvatars->PlaceBoards();
}
