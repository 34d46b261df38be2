#pragma once
// The Qt hosted rich text control (HostedKind::RichText): a read-only QTextBrowser that draws
// RichTextModel, pictures as images of the document, over the window's own painting.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedRichText(const HostedControlSpec& request,
                                                       QWidget& topLevel);
