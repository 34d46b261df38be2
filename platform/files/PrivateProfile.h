#pragma once
// Private-profile (ini) files, read as the system reads them: "[section]" lines open sections;
// "key=value" lines below them hold values; section and key names are compared without regard to
// ASCII case, with blanks (spaces and tabs) around them ignored; a value loses its surrounding
// blanks and one pair of enclosing quotes. The first matching section and, inside it, the first
// matching key win. Lines end in LF or CR LF. Files above 4 MiB are not read.

#include "platform/base/WinTypes.h"

// Copies the value (or, when the file, section or key is missing, the default text without its
// trailing blanks) into buffer, cut to size - 1 bytes and always terminated. Returns the bytes
// copied. A null default counts as empty; nothing is written for a zero size.
DWORD GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                              DWORD size, LPCSTR gbkFileName);
// The value's leading decimal number (blanks skipped, optional sign; 0 when there are no
// digits), or defaultValue when the key is missing.
UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR gbkFileName);
