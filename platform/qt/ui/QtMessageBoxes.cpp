/*
 * Shows one modal message box and turns the button pressed into an ID* answer. Show maps the type
 * bits to an icon and a button list, disables the top-level window, opens the box without blocking
 * and waits in a ModalLoop. The signal handlers pass the answer out through loop.End. Afterwards
 * the box is deleted and the window, found again by handle, is enabled.
 */
#include "platform/qt/ui/QtMessageBoxes.h"

#include "platform/base/Gbk.h"
#include "platform/qt/window/NativeWidget.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

// The mask keeps only the icon bits, so MB_YESNO | MB_ICONWARNING (0x34) is matched as 0x30 and
// gives Warning.
QMessageBox::Icon IconOf(UINT type) {
    switch (type & 0x00F0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

int QtMessageBoxes::Show(HWND owner, const std::string& text, const std::string& caption,
                         UINT type) {
    CWnd* ownerWindow = CWnd::FromHandle(owner);
    // With no main window either, top stays null: the box gets no parent and no window is
    // disabled.
    if (ownerWindow == nullptr) {
        ownerWindow = AfxGetMainWnd();
    }
    CWnd* top = ownerWindow != nullptr ? ownerWindow->GetTopLevelParent() : nullptr;
    // The owner's widget as parent makes the box its transient window. Destroying the owner under
    // the box deletes the box with it; the guard sees that.
    QWidget* ownerWidget = top != nullptr ? QtWindowBackend::WidgetOf(top->GetSafeHwnd()) : nullptr;
    QPointer<QMessageBox> guard = new QMessageBox(IconOf(type), FromGbk(caption), FromGbk(text),
                                                  QMessageBox::NoButton, ownerWidget);
    QMessageBox& box = *guard;
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
    // Order matters: the last entry is the fallback for Escape, for a destroyed box and for a loop
    // that ends by itself, so the negative answer must stay last.
    std::vector<Choice> choices;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO:
        choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
        break;
    case MB_YESNOCANCEL:
        choices = {
            {QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    // A button set without a case above gets OK alone, and then every way out answers IDOK.
    default:
        choices = {{QMessageBox::Ok, IDOK}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& choice : choices) {
        buttons |= choice.button;
    }
    box.setStandardButtons(buttons);
    // Escape gives the negative answer, or the only one.
    box.setEscapeButton(choices.back().button);

    // The owner may be destroyed under the box: it is found again by its handle afterwards.
    const HWND topWindow = top != nullptr ? top->GetSafeHwnd() : 0;
    // EnableWindow returns FALSE when the window was enabled before, so one that was already
    // disabled, say by an outer dialog, is not enabled at the end.
    const bool disabled = top != nullptr && top->EnableWindow(FALSE) == FALSE;

    ModalLoop loop;
    QObject::connect(&box, &QObject::destroyed, [&] { loop.End(choices.back().answer); });
    // The signal's int is ignored; the clicked button is looked up in choices, and no match leaves
    // the last answer.
    QObject::connect(&box, &QMessageBox::finished, [&](int) {
        const QMessageBox::StandardButton pressed = guard->standardButton(guard->clickedButton());
        int answer = choices.back().answer;
        for (const Choice& choice : choices) {
            if (choice.button == pressed) {
                answer = choice.answer;
            }
        }
        loop.End(answer);
    });
    box.setWindowModality(Qt::ApplicationModal);
    if (CWnd* stillThere = CWnd::FromHandle(topWindow);
        stillThere != nullptr && (stillThere->GetExStyle() & WS_EX_TOPMOST) != 0) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    box.open();
    const int answer = loop.Run();
    if (guard != nullptr) {
        // Disconnected first, or the delete would fire the destroyed handler on a loop that has
        // already finished.
        QObject::disconnect(guard, nullptr, nullptr, nullptr);
        delete guard.data();
    }
    if (CWnd* stillThere = CWnd::FromHandle(topWindow); disabled && stillThere != nullptr) {
        stillThere->EnableWindow(TRUE);
    }
    // The handlers pass only answers from choices, so -1 means that neither of them ended the
    // loop.
    return answer == -1 ? choices.back().answer : answer;
}
