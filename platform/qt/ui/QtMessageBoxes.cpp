#include "platform/qt/ui/QtMessageBoxes.h"

#include "platform/base/Gbk.h"
#include "platform/window/Application.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Wnd.h"

#include <QMessageBox>
#include <QPushButton>

namespace {

QString FromGbk(const std::string& gbk) {
    return QString::fromStdString(GbkToUtf8(gbk));
}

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
    QMessageBox box(IconOf(type), FromGbk(caption), FromGbk(text));
    struct Choice {
        QMessageBox::StandardButton button;
        int answer;
    };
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

    CWnd* ownerWindow = CWnd::FromHandle(owner);
    if (ownerWindow == nullptr) {
        ownerWindow = AfxGetMainWnd();
    }
    CWnd* top = ownerWindow != nullptr ? ownerWindow->GetTopLevelParent() : nullptr;
    const bool disabled = top != nullptr && top->EnableWindow(FALSE) == FALSE;

    ModalLoop loop;
    QObject::connect(&box, &QMessageBox::finished, [&](int) {
        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        int answer = choices.back().answer;
        for (const Choice& choice : choices) {
            if (choice.button == pressed) {
                answer = choice.answer;
            }
        }
        loop.End(answer);
    });
    box.setWindowModality(Qt::ApplicationModal);
    box.open();
    const int answer = loop.Run();
    box.hide();
    if (disabled && CWnd::FromHandle(top->GetSafeHwnd()) == top) {
        top->EnableWindow(TRUE);
    }
    return answer == -1 ? choices.back().answer : answer;
}
