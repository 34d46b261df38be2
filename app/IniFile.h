#pragma once
// CIniFile: the program's own reader and writer of ini-style text files (the options file
// chnGame.ini and the skin's config.ini). Its matching is loose, and the files are authored
// for it:
// - a section is found by the first line that contains its name anywhere (brackets or not);
// - a key is looked for in every line after that one, to the end of the file (the next section
//   does not stop the search); a line containing "[" anywhere, or without a name before its
//   first "=", is skipped;
// - ReadBool and ReadInt take the first line whose name contains the key, ReadString (and the
//   list readers built on it) the first line whose name begins with it; names are neither
//   trimmed nor folded, so a key that contains another must stand after it in the file;
// - the value is the text after the first "=", with spaces (not tabs) trimmed at both ends.
// A reader whose key is not found leaves its out value untouched. Every reader and writer
// returns false, doing nothing, while no file is open.
//
// Files are read as text: a line comes without its LF or CR LF end. Lines are written with CR LF.
// A file above 4 MiB does not open (the files it reads are a few kilobytes).

#include "platform/base/WinTypes.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CIniFile {
public:
    CIniFile() = default;
    CIniFile(const CIniFile&) = delete;
    CIniFile& operator=(const CIniFile&) = delete;
    virtual void Close();
    virtual ~CIniFile();

    // The folder (GBK Windows-style, ending with a backslash) and the name without ".ini".
    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    void SetFileName(const std::string& name) { m_strFileName = name + ".ini"; }

    bool OpenRead();
    // Creates the file, or empties it when it exists.
    bool OpenWrite();

    // Moves to the start and reads lines until one contains section; the reader then stands
    // after that line.
    bool FindSection(const char* section);

    bool ReadBool(const char* section, const char* key, bool& value);
    bool ReadInt(const char* section, const char* key, int& value);
    bool ReadString(const char* section, const char* key, std::string& value);
    // "r,g,b" -> r + 256 g + 65536 b, each part cut to 8 bits.
    bool ReadColor(const char* section, const char* key, COLORREF& value);
    // "left,top,right,bottom".
    bool ReadRect(const char* section, const char* key, RECT& value);
    // "a,b" (points and sizes alike).
    bool ReadPoint(const char* section, const char* key, int& first, int& second);
    bool ReadSize(const char* section, const char* key, int& first, int& second);

    // Removes spaces (only the space character) at both ends.
    static std::string Trim(const std::string& text);
    // The list rule of the readers: for each part but the last, the number before the first
    // comma, removed with its comma (0, text kept, when no comma is left); the last part is the
    // whole remaining text. Numbers follow atoi.
    static std::vector<int> SplitNumbers(std::string text, int count);
    // atoi: blanks skipped, optional sign, digits up to the first other character; 0 without
    // digits; saturated instead of overflowing.
    static int Atoi(const std::string& text);

    bool WriteSection(const char* name);
    bool WriteBool(const char* key, bool value);
    bool WriteInt(const char* key, int value);
    bool WriteString(const char* key, const std::string& value);

private:
    enum class Match { Contains, BeginsWith };
    bool FindKey(const char* section, const char* key, Match match, std::string& value);
    bool ReadLine(std::string& line);
    bool WriteLine(const std::string& line);

    std::string m_strFolder;
    std::string m_strFileName;
    std::FILE* m_file = nullptr;
    bool m_writing = false;
    std::vector<std::string> m_lines; // the file's lines, read once at open
    std::size_t m_nextLine = 0;
};
