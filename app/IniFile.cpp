/*
 * Reads settings from a text file held in memory as lines, or writes them line by line. The folder
 * and name must be set before opening, and opening for one direction ends the other. Every lookup
 * rewinds to the first line, finds the section and scans on from there, so values can be read in
 * any order. The typed readers convert the text FindKey returns. Writers append in call order, so
 * a section line must be written before its keys.
 */
#include "app/IniFile.h"

#include "platform/base/Path.h"

#include <sys/stat.h>

#include <climits>

namespace {
constexpr long kMaximumFileBytes = 4L << 20;
}

CIniFile::~CIniFile() {
    // Inside a destructor the virtual call reaches this class's own Close, not an override in a
    // derived class.
    Close();
}

void CIniFile::Close() {
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_writing = false;
    m_lines.clear();
    m_nextLine = 0;
}

bool CIniFile::OpenRead() {
    Close();
    const std::string path = PosixPathFromWindows(m_strFolder + m_strFileName);
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    struct stat status {};
    // fopen can succeed on a directory, so the file type is checked as well. Testing the size
    // before reading bounds the memory the lines take.
    if (fstat(fileno(m_file), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size > kMaximumFileBytes) {
        Close();
        return false;
    }
    // Text mode: a line ends at LF, and a CR right before it belongs to the line end.
    std::string line;
    // An int, so that the byte 0xFF stays distinct from EOF.
    int c;
    // True while a line has begun but not ended. It saves a last line without LF, and keeps a file
    // ending in LF from gaining an empty extra line.
    bool pending = false;
    while ((c = std::fgetc(m_file)) != EOF) {
        pending = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_lines.push_back(line);
            line.clear();
            pending = false;
        } else {
            line += static_cast<char>(c);
        }
    }
    if (pending)
        m_lines.push_back(line);
    // The file stays open although its lines are all in memory: a non-null m_file is what tells
    // the lookups that a file is loaded.
    return true;
}

bool CIniFile::OpenWrite() {
    Close();
    const std::string path = PosixPathFromWindows(m_strFolder + m_strFileName);
    m_file = std::fopen(path.c_str(), "wb");
    m_writing = m_file != nullptr;
    return m_writing;
}

bool CIniFile::ReadLine(std::string& line) {
    if (m_nextLine >= m_lines.size())
        return false;
    line = m_lines[m_nextLine++];
    return true;
}

bool CIniFile::FindSection(const char* section) {
    if (!m_file || m_writing || !section)
        return false;
    m_nextLine = 0;
    std::string line;
    while (ReadLine(line))
        if (line.find(section) != std::string::npos)
            return true;
    return false;
}

bool CIniFile::FindKey(const char* section, const char* key, Match match, std::string& value) {
    // FindSection stands last because it moves the read position; the loop below continues from
    // where it stopped.
    if (!m_file || m_writing || !key || !FindSection(section))
        return false;
    const std::string wanted = key;
    std::string line;
    while (ReadLine(line)) {
        if (line.find('[') != std::string::npos)
            continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            continue;
        const std::string name = line.substr(0, equals);
        // With the key "Sound", a line "BackSound=1" matches under Contains but not under
        // BeginsWith.
        const bool matches = match == Match::Contains ? name.find(wanted) != std::string::npos
                                                      : name.compare(0, wanted.size(), wanted) == 0;
        if (!matches)
            continue;
        // Only the first "=" divides the line, so "a=b=c" gives "b=c".
        value = Trim(line.substr(equals + 1));
        return true;
    }
    return false;
}

bool CIniFile::ReadBool(const char* section, const char* key, bool& value) {
    std::string text;
    if (!FindKey(section, key, Match::Contains, text))
        return false;
    // Only the exact text "1" is true. Anything else, "true" or "01" included, gives false while
    // the method still reports the key as found.
    value = text == "1";
    return true;
}

bool CIniFile::ReadInt(const char* section, const char* key, int& value) {
    std::string text;
    if (!FindKey(section, key, Match::Contains, text))
        return false;
    // Text without digits yields 0, and the return value still says found.
    value = Atoi(text);
    return true;
}

bool CIniFile::ReadString(const char* section, const char* key, std::string& value) {
    return FindKey(section, key, Match::BeginsWith, value);
}

bool CIniFile::ReadColor(const char* section, const char* key, COLORREF& value) {
    std::string text;
    if (!ReadString(section, key, text))
        return false;
    const std::vector<int> parts = SplitNumbers(text, 3);
    // SplitNumbers returned exactly three parts, so the indexes are valid even for a short list.
    // The cast keeps the low 8 bits: 300 becomes 44.
    value =
        RGB(static_cast<BYTE>(parts[0]), static_cast<BYTE>(parts[1]), static_cast<BYTE>(parts[2]));
    return true;
}

bool CIniFile::ReadRect(const char* section, const char* key, RECT& value) {
    std::string text;
    if (!ReadString(section, key, text))
        return false;
    const std::vector<int> parts = SplitNumbers(text, 4);
    value.left = parts[0];
    value.top = parts[1];
    value.right = parts[2];
    value.bottom = parts[3];
    return true;
}

bool CIniFile::ReadPoint(const char* section, const char* key, int& first, int& second) {
    std::string text;
    if (!ReadString(section, key, text))
        return false;
    const std::vector<int> parts = SplitNumbers(text, 2);
    first = parts[0];
    second = parts[1];
    return true;
}

bool CIniFile::ReadSize(const char* section, const char* key, int& first, int& second) {
    return ReadPoint(section, key, first, second);
}

std::string CIniFile::Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Always returns count numbers, or none when count is zero or less. With count 4, "5,7" gives 5,
// 0, 0, 7: the missing middle parts become 0 and the remaining text goes to the last place.
std::vector<int> CIniFile::SplitNumbers(std::string text, int count) {
    std::vector<int> parts;
    for (int i = 0; i + 1 < count; ++i) {
        const std::size_t comma = text.find(',');
        if (comma == std::string::npos) {
            parts.push_back(0);
            continue;
        }
        parts.push_back(Atoi(text.substr(0, comma)));
        text.erase(0, comma + 1);
    }
    if (count > 0)
        parts.push_back(Atoi(text));
    return parts;
}

int CIniFile::Atoi(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping inside the loop keeps a long row of digits from overflowing value. The cap is
        // one above INT_MAX so that -2147483648 can still be reached; without a minus sign it
        // falls to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool CIniFile::WriteLine(const std::string& line) {
    if (!m_file || !m_writing)
        return false;
    // The file is opened in binary mode, so the CR LF has to be written out here.
    const std::string bytes = line + "\r\n";
    return std::fwrite(bytes.data(), 1, bytes.size(), m_file) == bytes.size();
}

bool CIniFile::WriteSection(const char* name) {
    return name && WriteLine(std::string("[") + name + "]");
}

bool CIniFile::WriteBool(const char* key, bool value) {
    return key && WriteLine(std::string(key) + "=" + (value ? "1" : "0"));
}

bool CIniFile::WriteInt(const char* key, int value) {
    return key && WriteLine(std::string(key) + "=" + std::to_string(value));
}

bool CIniFile::WriteString(const char* key, const std::string& value) {
    // The value goes out as it is. To be read back unchanged it must hold no line break, no "["
    // and no spaces at its ends.
    return key && WriteLine(std::string(key) + "=" + value);
}
