#pragma once
// CGameActionListion: what the avatar shows, the magic actions and the action picker ask of the
// main view. The main view implements it; the managers hold it without owning it.

#include "platform/base/Rect.h"

#include <cstdint>

struct ActionRequest;

class CGameActionListion {
public:
    virtual ~CGameActionListion() = default;
    // The person's avatar show rectangle while an action plays on it, in main-view client
    // coordinates.
    virtual CRect GetActionShowRect(std::uint32_t personId) = 0;
    // The person's small avatar rectangle beside his seat, in main-view client coordinates.
    virtual CRect GetSeatShowRect(std::uint32_t personId) = 0;
    // Opens the magic-action picker aimed at the person, at the screen point.
    virtual void ShowActionBoard(int screenX, int screenY, std::uint32_t personId) = 0;
    // Frames the request as a magic-action message and sends it.
    virtual void SendAction(const ActionRequest* request) = 0;
};
