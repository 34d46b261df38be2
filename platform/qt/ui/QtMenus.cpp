#include "platform/qt/ui/QtMenus.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace {

// Adds the items to the menu; a triggered command records its id and ends the loop. Each action
// reports itself, so a command of a sub-menu is seen however Qt passes the signal up.
void AddItems(QMenu& menu, const std::vector<MenuItemShown>& items, UINT& chosen, ModalLoop& loop) {
    for (const MenuItemShown& item : items) {
        const QString text = QString::fromStdString(GbkToUtf8(item.text));
        if ((item.flags & MF_POPUP) != 0) {
            QMenu* sub = menu.addMenu(text);
            sub->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
            AddItems(*sub, item.popup, chosen, loop);
            continue;
        }
        if ((item.flags & MF_SEPARATOR) != 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
        if ((item.flags & MF_CHECKED) != 0) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        const UINT id = item.id;
        QObject::connect(action, &QAction::triggered, [&chosen, &loop, id] {
            chosen = id;
            loop.End(0);
        });
    }
}

} // namespace

UINT QtMenus::Track(const PopupMenuRequest& request) {
    CWnd* ownerWindow = CWnd::FromHandle(request.owner);
    CWnd* top = ownerWindow != nullptr ? ownerWindow->GetTopLevelParent() : nullptr;
    QWidget* ownerWidget = top != nullptr ? QtWindowBackend::WidgetOf(top->GetSafeHwnd()) : nullptr;
    QPointer<QMenu> menu = new QMenu(ownerWidget);
    UINT chosen = 0;
    ModalLoop loop;
    AddItems(*menu, request.items, chosen, loop);
    // A click on a command hides the menu before the command triggers, within the same Qt event,
    // so ending the loop on hiding still sees the choice.
    QObject::connect(menu.data(), &QMenu::aboutToHide, [&loop] { loop.End(0); });
    QObject::connect(menu.data(), &QObject::destroyed, [&loop] { loop.End(0); });
    menu->popup(QPoint(request.position.x, request.position.y));
    loop.Run();
    if (menu != nullptr) {
        QObject::disconnect(menu.data(), nullptr, nullptr, nullptr);
        for (QAction* action : menu->findChildren<QAction*>())
            QObject::disconnect(action, nullptr, nullptr, nullptr);
        menu->hide();
        delete menu.data();
    }
    return chosen;
}
