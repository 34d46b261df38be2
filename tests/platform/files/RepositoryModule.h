#pragma once
// For tests and benchmarks that use the committed skin: the program's module path set to a
// program in the repository's root, so that the skin folders the program looks for beside itself
// are the repository's own. JUNQI_SOURCE_DIR, a compile definition of the including target,
// names the root.

#include "platform/files/Module.h"

#include <string>

inline void UseRepositoryModulePath() {
    std::string source = JUNQI_SOURCE_DIR;
    for (char& c : source)
        if (c == '/')
            c = '\\';
    SetModuleFilePath(source + "\\junqi");
}
