#pragma once
// Folders and file attributes, by GBK Windows-style paths.

#include "platform/base/WinTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Creates one folder; FALSE when it exists already or its parent does not.
BOOL CreateDirectory(LPCSTR gbkPath, void* security);
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_NORMAL (or READONLY) for a file,
// INVALID_FILE_ATTRIBUTES when nothing is there.
DWORD GetFileAttributes(LPCSTR gbkPath);
// Only the read-only flag has a meaning here (the owner's write permission); TRUE when the path
// exists.
BOOL SetFileAttributes(LPCSTR gbkPath, DWORD attributes);
BOOL PathIsDirectory(LPCSTR gbkPath);
