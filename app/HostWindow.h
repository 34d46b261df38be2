#pragma once
// What the host object needs of the game window. The object's logic lives here in app/, the
// window above it: the program installs an implementation that reaches the frame, the main
// view's chat pane and the confirmation dialog. Without one installed there is no game window:
// ShowWindow opens nothing, chat lines are dropped and an invitation is not accepted.

#include "app/ChatRecords.h"

#include <string>

class IHostWindow {
public:
    virtual ~IHostWindow() = default;
    // Shows the game window, making it first when none exists (head pictures, document, frame,
    // initial update), then starts the connection, updates the frame and shows it maximised in
    // front. When the frame cannot be made nothing is shown and nothing connects.
    virtual void ShowGameWindow() = 0;
    // True while the application's main window is the game's frame.
    virtual bool HasGameFrame() const = 0;
    // Runs the confirmation window without parent, modally, with the question (GBK); true when
    // the user accepted, false on Cancel or when its countdown ran out. The layer's modal loop
    // keeps serving the bus meanwhile.
    virtual bool ConfirmInvitation(const std::string& question) = 0;
    // A link line in the chat pane (CVorChatImp::AddLinkLine): the display record, the link and
    // the text (GBK).
    virtual void AddAdvertLine(const ChatFontInfo& font, const std::string& link,
                               const std::string& text) = 0;
    // A line in the chat pane (CVorChatImp::AddLine).
    virtual void AddChatLine(const ChatFontInfo& font, const std::string& text) = 0;
};

// Installed by the program before the first host call; not owned. nullptr removes it.
void InstallHostWindow(IHostWindow* window);
IHostWindow* GetHostWindow();
