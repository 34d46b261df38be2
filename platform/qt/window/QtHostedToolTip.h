#pragma once
// The Qt tooltip box (HostedKind::ToolTip): a QLabel filling its tooltip's top-level widget, pale
// background, 1-pixel border, the interface font, and the size Qt measures for its text. Making
// one turns the top-level widget into a window that never takes the activation or the keyboard,
// so a tip that appears under the pointer leaves the user's window active.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedToolTip(const HostedControlSpec& request,
                                                      QWidget& topLevel);
