#pragma once
// The Qt hosted chat control (HostedKind::Chat): a QTextBrowser of lines (read-only, links
// reported, never followed by the browser) above a QLineEdit, both drawing ChatControlModel.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedChat(const HostedControlSpec& request,
                                                   QWidget& topLevel);
