#pragma once
// The Qt hosted person list (HostedKind::PersonList): a QTreeWidget in report form (titled
// columns, no branches, whole rows selected, nothing editable) drawing PersonListTable in its
// colours, with the head picture before the first column's text.

#include "platform/window/WindowBackend.h"

#include <memory>

class QWidget;

std::unique_ptr<IHostedControl> CreateQtHostedPersonList(const HostedControlSpec& request,
                                                         QWidget& topLevel);
