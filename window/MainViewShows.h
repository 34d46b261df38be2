#pragma once
// CMainViewShows: the avatar shows and the magic actions of one main view, as the view reaches
// them. They belong to the social panes, a library above this one, which makes them for each
// main view through MainViewPaneMakers::shows (social/SocialPanes.h installs the maker): the
// listener on the view, the avatar manager and the magic-action manager with its catalogue
// loaded. The view owns the object for its lifetime. Game thread only.

#include "platform/base/Rect.h"

#include <cstdint>
#include <span>
#include <string>

struct ActionRequest;

class CMainViewShows {
public:
    virtual ~CMainViewShows() = default;

    // A received or looped-back magic action: queued once (by serial, category and action id)
    // and played.
    virtual void OnActionRequest(const ActionRequest& request) = 0;
    // The display name (GBK) of a catalogue action; nullptr when the catalogue has none.
    virtual const std::string* FindActionName(std::int32_t category, std::int32_t actionId) = 0;
    // The queued copy of a request, which a chat link may carry; nullptr when none is queued.
    virtual const ActionRequest* FindQueuedRequest(std::int16_t serial, std::int32_t category,
                                                   std::int32_t actionId) = 0;
    // A request chosen again from a chat link: played when it is one of the queued copies; any
    // other pointer is not read.
    virtual void PlayChosen(const ActionRequest* request) = 0;
    // The picker's size.
    virtual void GetBoardSize(int& width, int& height) = 0;
    // Opens the picker at the screen rectangle, aimed at the person (0: everyone).
    virtual void ShowActionBoard(const CRect& rect, std::uint32_t targetId) = 0;
    // The avatar pictures' size; a seat's action show rectangle grows to at least this size.
    virtual CSize AvatarPictureSize() = 0;
    // The body of an avatar message (3110, 3111) as received, counted on its real length.
    virtual void OnAvatarData(std::span<const std::uint8_t> body) = 0;
    // Places the avatar windows at their persons' rectangles again; the view calls it once it
    // holds the object, when the big rectangles can grow to the pictures' size.
    virtual void PlaceAvatars() = 0;
};
