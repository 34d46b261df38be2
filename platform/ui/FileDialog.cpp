#include "platform/ui/FileDialog.h"

#include "platform/ui/MessageBox.h"

namespace {
IFileDialogService* g_service = nullptr;
}

void SetFileDialogService(IFileDialogService* service) {
    g_service = service;
}

CFileDialog::CFileDialog(BOOL openFileDialog, const char* defaultExtension, const char* fileName,
                         DWORD flags, const char* filter)
    : m_request{openFileDialog != FALSE,  defaultExtension ? defaultExtension : "",
                fileName ? fileName : "", flags,
                filter ? filter : "",     {}} {}

int CFileDialog::DoModal() {
    m_path.clear();
    if (!g_service || !g_service->Run(m_request, m_path)) {
        m_path.clear();
        return IDCANCEL;
    }
    return IDOK;
}
