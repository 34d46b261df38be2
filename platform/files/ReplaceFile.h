#pragma once
// Replacing a file's contents so that a reader sees either the old file or the whole new one:
// the bytes go to a hidden ".<name>.new" beside it, which is then renamed over the path (so a
// reader listing the folder's visible files never meets the half-written one). The path is a
// POSIX path (no GBK conversion), its folder must exist. False when the new file cannot be
// written or renamed; the old file then stays as it was.

#include <string>
#include <string_view>

bool ReplaceFileContents(const std::string& posixPath, std::string_view contents);
