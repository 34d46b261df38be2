#pragma once
// The Qt hosted edit (HostedKind::Edit): a QLineEdit, or a QPlainTextEdit for ES_MULTILINE,
// with a transparent background, inside the top-level widget. Qt's input-method support is the
// widgets' own: a commit string is inserted like typed text. The limit is kept in GBK bytes: a
// change by the user that would pass it keeps only the inserted characters that fit.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedEdit(const HostedControlSpec& request,
                                                   QWidget& topLevel);
