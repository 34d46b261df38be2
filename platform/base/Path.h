#pragma once
// Paths: the game code builds Windows-style paths (backslashes, GBK bytes); the file system
// wants POSIX paths (slashes, UTF-8 names). The conversion happens here, at the call.

#include <string>
#include <string_view>

// Decodes the GBK path first, so that a GBK trail byte 0x5C is never taken for a separator,
// then turns every backslash into a slash. Returns a UTF-8 POSIX path.
std::string PosixPathFromWindows(std::string_view gbkPath);

// The position of the last backslash of a GBK path, stepping over two-byte characters so that
// a trail byte 0x5C is never taken for one; npos without a backslash.
std::size_t LastGbkBackslash(std::string_view gbkPath);

// Whether a GBK path ends with a backslash of its own, not with a two-byte character whose trail
// byte is 0x5C. False for an empty path.
bool EndsWithGbkBackslash(std::string_view gbkPath);

// The reverse, for paths the system hands to the game code (the executable's folder, a file
// chosen in a dialog): slashes become backslashes and the UTF-8 name becomes GBK.
std::string WindowsPathFromPosix(std::string_view utf8Path);
