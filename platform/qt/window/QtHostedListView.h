#pragma once
// The Qt hosted list view (HostedKind::ListView): a QTableWidget in report form (a header of
// column titles, no row header, no grid, rows selected whole, nothing editable) over a white
// background. A WS_BORDER window's widget also covers the window's 1-pixel border and draws it.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedListView(const HostedControlSpec& request,
                                                       QWidget& topLevel);
