#include "social/TableShows.h"

#include "window/MainView.h"

CRect CViewActionListion::GetActionShowRect(std::uint32_t personId) {
    return m_pView->GetActionShowRect(personId);
}

CRect CViewActionListion::GetSeatShowRect(std::uint32_t personId) {
    return m_pView->GetSeatShowRect(personId);
}

void CViewActionListion::ShowActionBoard(int screenX, int screenY, std::uint32_t personId) {
    m_pView->ShowActionBoardAt(screenX, screenY, personId);
}

void CViewActionListion::SendAction(const ActionRequest* request) {
    m_pView->SendMagicAction(request);
}

CTableShows::CTableShows(CMainView* view, CBaseTool* directory) : m_listener(view) {
    m_pActions = std::make_unique<CActionManager>(view, &m_listener, directory, m_pAvatarBoards);
    m_pActions->LoadConfig();
}

CTableShows::~CTableShows() = default;

void CTableShows::OnActionRequest(const ActionRequest& request) {
    m_pActions->OnActionRequest(&request);
}

const std::string* CTableShows::FindActionName(std::int32_t category, std::int32_t actionId) {
    const ActionItem* item = m_pActions->FindAction(category, actionId);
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
    return CSize(0, 0);
}
