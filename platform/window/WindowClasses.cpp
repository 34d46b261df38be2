/*
 * Keeps window classes in one map keyed by the lower-cased name; a null name is treated as the
 * empty one.
 */
#include "platform/window/WindowClasses.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string Folded(const char* name) {
    std::string folded = name != nullptr ? name : "";
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return folded;
}

std::map<std::string, WindowClassInfo>& Classes() {
    static std::map<std::string, WindowClassInfo> classes;
    return classes;
}

} // namespace

void RegisterWindowClassInfo(const std::string& name, const WindowClassInfo& info) {
    Classes()[Folded(name.c_str())] = info;
}

const WindowClassInfo* FindWindowClassInfo(const char* name) {
    const auto found = Classes().find(Folded(name));
    // Map entries stay in place, so the pointer survives later registrations; registering the same
    // name again changes what it points to.
    return found != Classes().end() ? &found->second : nullptr;
}
