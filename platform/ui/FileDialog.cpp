/*
 * Passes a file dialog's request to the installed service and keeps the path it chose. The service
 * pointer is shared by all dialogs and read at each DoModal, so it must be installed before then.
 * The filter and extension helpers work on GBK text alone and need no service.
 */
#include "platform/ui/FileDialog.h"

#include "platform/base/Gbk.h"
#include "platform/base/Path.h"
#include "platform/ui/MessageBox.h"

namespace {
IFileDialogService* g_service = nullptr;
}

void SetFileDialogService(IFileDialogService* service) {
    g_service = service;
}

IFileDialogService* GetFileDialogService() {
    return g_service;
}

std::vector<FileFilterEntry> ParseFileFilter(std::string_view gbkFilter) {
    // '|' (0x7C) can be the trail byte of a GBK character, so the bars are found stepping over
    // two-byte characters; ';' (0x3B) never is one.
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i < gbkFilter.size(); ++i) {
        // A lead byte that ends the text has no trail byte to skip and is taken as an ordinary
        // character.
        if (IsGbkLeadByte(static_cast<unsigned char>(gbkFilter[i])) && i + 1 < gbkFilter.size()) {
            ++i;
        } else if (gbkFilter[i] == '|') {
            parts.push_back(gbkFilter.substr(start, i - start));
            start = i + 1;
        }
    }
    // The rest after the last bar is a part too, even when empty: "a|b||" gives "a", "b", "" and
    // "", and the loop below stops at the third.
    parts.push_back(gbkFilter.substr(start));
    std::vector<FileFilterEntry> entries;
    // An empty label or pattern is where the system's double terminator would be: the end.
    for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty() && !parts[i + 1].empty();
         i += 2) {
        FileFilterEntry entry{std::string(parts[i]), {}};
        for (std::size_t start = 0; start < parts[i + 1].size();) {
            // For "*.bmp;*.png" the first semicolon is at 5, so the next pattern starts at 6 and
            // runs to the end. Empty patterns between semicolons are skipped.
            const std::size_t semicolon = parts[i + 1].find(';', start);
            const std::string_view pattern = parts[i + 1].substr(
                start,
                semicolon == std::string_view::npos ? std::string_view::npos : semicolon - start);
            if (!pattern.empty())
                entry.patterns.emplace_back(pattern);
            if (semicolon == std::string_view::npos)
                break;
            start = semicolon + 1;
        }
        // A pattern of semicolons alone drops its entry, but reading goes on with the next pair.
        if (!entry.patterns.empty())
            entries.push_back(std::move(entry));
    }
    return entries;
}

std::string WithDefaultExtension(std::string_view gbkPath, std::string_view extension) {
    std::string path(gbkPath);
    if (extension.empty() || path.empty())
        return path;
    const std::size_t separator = LastGbkBackslash(path);
    // Only the file name is searched, so a dot in a folder does not count: "C:\a.b\map" with "bmp"
    // becomes "C:\a.b\map.bmp". A path ending in a backslash has no name and stays as it is.
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    // A dot (0x2E) is never a GBK trail byte, so a plain search finds only real dots.
    if (nameStart < path.size() && path.find('.', nameStart) == std::string::npos)
        path += "." + std::string(extension);
    return path;
}

// Null strings become empty ones. The values must follow the field order of FileDialogRequest; the
// initial folder starts empty.
CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName,
                         DWORD flags, const char* filter)
    : m_request{openFileDialog != FALSE,  defaultExtension ? defaultExtension : "",
                fileName ? fileName : "", flags,
                filter ? filter : "",     {}} {}

int CFileDialog::DoModal() {
    m_path.clear();
    if (!g_service || !g_service->Run(m_request, m_path)) {
        // The service may have written to the path before it returned false, so a cancelled dialog
        // clears it again.
        m_path.clear();
        return IDCANCEL;
    }
    // Harmless when the service has already added the extension: a name with a dot is left alone.
    if (!m_request.open)
        m_path = WithDefaultExtension(m_path, m_request.defaultExtension);
    return IDOK;
}
