/*
 * Wraps a hosted person list in a window: WM_CREATE makes the hosted control, and the public
 * methods look it up and forward to it. Without such a control they do nothing, so columns,
 * colours and rows have to be set after Create has succeeded. A pick travels the other way, from
 * the hosted control's callback through OnPicked to the parent as WM_NOTIFY.
 */
#include "platform/ui/PersonListCtrl.h"

#include <algorithm>
#include <cstring>

BOOL CPersonListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create("VorPersonListCtrl", "", style | WS_CHILD, rect, parent, id);
}

// The cast gives null both when there is no hosted control and when it is of another kind, so
// callers test one pointer for both.
IHostedPersonList* CPersonListCtrl::Hosted() const {
    return dynamic_cast<IHostedPersonList*>(GetHostedControl());
}

void CPersonListCtrl::SetImageLists(const CImageList* first, const CImageList*) {
    IHostedPersonList* list = Hosted();
    if (list == nullptr) {
        return;
    }
    std::vector<ListImage> images;
    // With a null list or another image size, the empty vector is still passed on below.
    if (first != nullptr && first->ImageSize().cx == 16 && first->ImageSize().cy == 16) {
        for (int i = 0; i < first->GetImageCount(); ++i) {
            const PixelSurface* image = first->Image(i);
            ListImage pixels{};
            for (int y = 0; y < 16; ++y) {
                // Pixels are packed row by row: x 3 in row 2 lands at index 35.
                std::copy_n(image->Row(y), 16, pixels.begin() + 16 * y);
            }
            images.push_back(pixels);
        }
    }
    list->SetImages(std::move(images));
}

void CPersonListCtrl::AddRow(const void* record) {
    IHostedPersonList* list = Hosted();
    if (list != nullptr && record != nullptr) {
        list->AddRow(PersonRowFromRecord(record));
    }
}

void CPersonListCtrl::SetColour(int which, COLORREF colour) {
    if (IHostedPersonList* list = Hosted()) {
        list->SetColour(which, colour);
    }
}

void CPersonListCtrl::Refresh() {
    if (IHostedPersonList* list = Hosted()) {
        list->Refresh();
    }
}

void CPersonListCtrl::SetMe(const void* record) {
    IHostedPersonList* list = Hosted();
    if (list != nullptr && record != nullptr) {
        // The record is read as a whole row, but only its id is used; the other fields need not
        // match the row added earlier.
        list->SetMe(PersonRowFromRecord(record).id);
    }
}

void CPersonListCtrl::RemoveRow(const void* record) {
    IHostedPersonList* list = Hosted();
    if (list != nullptr && record != nullptr) {
        list->RemoveRow(PersonRowFromRecord(record).id);
    }
}

void CPersonListCtrl::AddColumn(const char* title, int id) {
    if (IHostedPersonList* list = Hosted()) {
        list->AddColumn(title != nullptr ? title : "", id);
    }
}

void CPersonListCtrl::ClearColumns() {
    if (IHostedPersonList* list = Hosted()) {
        list->ClearColumns();
    }
}

void CPersonListCtrl::ClearRows() {
    if (IHostedPersonList* list = Hosted()) {
        list->ClearRows();
    }
}

void CPersonListCtrl::OnPicked() {
    IHostedPersonList* list = Hosted();
    if (list == nullptr) {
        return;
    }
    const std::optional<PersonRow> row = list->TakePicked();
    CWnd* parent = GetParent();
    if (!row || parent == nullptr) {
        return;
    }
    NMPERSONPICK pick;
    pick.hdr = NMHDR{m_hWnd, static_cast<UINT_PTR>(GetDlgCtrlID()), PLN_PICKED};
    // Points into the local row, which lives until SendMessage has returned. The parent must copy
    // what it wants to keep.
    pick.record = row->record.data();
    parent->SendMessage(WM_NOTIFY, pick.hdr.idFrom, reinterpret_cast<LPARAM>(&pick));
}

LRESULT CPersonListCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        if (CreateHostedControl(HostedKind::PersonList, [this](int code) {
                if (code == HostedPersonPicked) {
                    OnPicked();
                }
            }) == nullptr) {
            // Answering WM_CREATE with -1 makes the window's creation fail.
            return -1;
        }
        return 0;
    }
    if (message == WM_LBUTTONDOWN) {
        // A click gives this window the keyboard focus, and the message ends here without the base
        // class seeing it.
        SetFocus();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
