/*
 * Turns the program's arguments into one GBK command line and reads the start mode or a file name
 * back out of it. Existing files are quoted and given backslashes while the line is built, which
 * keeps their slashes from looking like switches to ParseStartMode. That function walks the line
 * with FindOneOf, and StartupFilePath takes the quotation marks off again.
 */
#include "app/CommandLine.h"

#include "platform/base/Gbk.h"
#include "platform/base/Path.h"

#include <strings.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// Only regular files count, so a directory name is passed on as plain text.
bool NamesExistingFile(const char* argument) {
    struct stat status {};
    return argument[0] != '\0' && ::stat(argument, &status) == 0 && S_ISREG(status.st_mode);
}

std::string FullPath(const char* argument) {
    char resolved[PATH_MAX];
    if (::realpath(argument, resolved) != nullptr) {
        return resolved;
    }
    // When the path cannot be resolved, the argument is used as it was given.
    return argument;
}

bool StartsWithNoCase(const char* text, const char* word) {
    return ::strncasecmp(text, word, std::strlen(word)) == 0;
}

} // namespace

std::string CommandLineFromArguments(int argc, const char* const* argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (!line.empty()) {
            line += ' ';
        }
        if (NamesExistingFile(argv[i])) {
            line += '"' + WindowsPathFromPosix(FullPath(argv[i])) + '"';
        } else {
            line += Utf8ToGbk(argv[i]);
        }
    }
    return line;
}

const char* FindOneOf(const char* text, const char* separators) {
    if (text == nullptr) {
        return nullptr;
    }
    for (const char* c = text; *c != '\0'; ++c) {
        // The check of c[1] keeps a lead byte at the very end from carrying the walk past the
        // terminator.
        if (IsGbkLeadByte(static_cast<unsigned char>(*c)) && c[1] != '\0') {
            ++c;
            continue;
        }
        if (std::strchr(separators, *c) != nullptr) {
            return c + 1;
        }
    }
    return nullptr;
}

StartMode ParseStartMode(const std::string& commandLine) {
    // Each token is the whole rest of the line, so the comparison matches only a final switch. In
    // "/x -regserver" the first token "x -regserver" fails and the next, "regserver", matches.
    for (const char* token = FindOneOf(commandLine.c_str(), "-/"); token != nullptr;
         token = FindOneOf(token, "-/")) {
        if (::strcasecmp(token, "UnregServer") == 0) {
            return StartMode::UnregServer;
        }
        if (::strcasecmp(token, "RegServer") == 0) {
            return StartMode::RegServer;
        }
    }
    const char* start = commandLine.c_str();
    while (*start == ' ' || *start == '\t') {
        ++start;
    }
    if ((*start == '-' || *start == '/') &&
        (StartsWithNoCase(start + 1, "Embedding") || StartsWithNoCase(start + 1, "Automation"))) {
        return StartMode::Embedding;
    }
    return StartMode::ByHand;
}

std::string StartupFilePath(const std::string& commandLine) {
    auto outside = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 'A' || byte > 'z';
    };
    std::string path = commandLine;
    if (!path.empty() && outside(path.front())) {
        path.erase(0, 1);
    }
    // Tested again because the first step may have emptied a one-character line.
    if (!path.empty() && outside(path.back())) {
        path.pop_back();
    }
    return path;
}
