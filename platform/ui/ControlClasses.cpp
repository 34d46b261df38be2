/*
 * Keeps a table from lower-case class name to factory, which registration changes and MakeControl
 * uses to build a new control object on each call.
 */
#include "platform/ui/ControlClasses.h"

#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/Static.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace {

// A null name counts as an empty one. The unsigned char parameter matters, since tolower is
// undefined for negative values.
std::string Folded(const char* name) {
    std::string folded = name != nullptr ? name : "";
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::map<std::string, ControlFactory>& Classes() {
    // Built on first use, so registering from another file's static initialiser finds the table
    // ready.
    static std::map<std::string, ControlFactory> classes = {
        {"static", [] { return std::unique_ptr<CWnd>(std::make_unique<CStatic>()); }},
        {"button", [] { return std::unique_ptr<CWnd>(std::make_unique<CButton>()); }},
        {"edit", [] { return std::unique_ptr<CWnd>(std::make_unique<CEdit>()); }},
        {"syslistview32", [] { return std::unique_ptr<CWnd>(std::make_unique<CListCtrl>()); }},
        {"richedit", [] { return std::unique_ptr<CWnd>(std::make_unique<CRichEditCtrl>()); }},
    };
    return classes;
}

} // namespace

void RegisterControlClass(const char* className, ControlFactory factory) {
    if (factory) {
        Classes()[Folded(className)] = std::move(factory);
    } else {
        // Removing a name that is not in the table does nothing.
        Classes().erase(Folded(className));
    }
}

bool IsControlClassRegistered(const char* className) {
    return Classes().count(Folded(className)) > 0;
}

std::unique_ptr<CWnd> MakeControl(const char* className) {
    const auto found = Classes().find(Folded(className));
    // The caller owns the result.
    return found != Classes().end() ? found->second() : nullptr;
}
