#pragma once
// CPersonListCtrl: the hall's person-list control as a window of the layer: a report list of
// people, one row per person id (platform/window/HostedPersonList.h tells what a row shows).
// Records come by address and are read at the offsets of PersonRecordLayout; the control copies
// each record it is given, so the caller's may go away or change after the call. Texts are GBK.
//
// A double-click on a row reaches the parent as WM_NOTIFY PLN_PICKED with NMPERSONPICK, sent
// during the dispatch of the user's input; its record is the control's copy of the row.
//
// Creation fails (Create gives FALSE) when the backend has no person list.

#include "platform/ui/ImageList.h"
#include "platform/window/HostedPersonList.h"
#include "platform/window/Wnd.h"

inline constexpr UINT PLN_PICKED = 4;

struct NMPERSONPICK {
    NMHDR hdr;
    const void* record = nullptr; // PersonRecordLayout, valid during the call
};

class CPersonListCtrl : public CWnd {
public:
    // A child person list (WS_CHILD is added) of `parent`.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The rows' pictures are the first list's images, by the row's head-picture number; the
    // second list is kept for nothing shown. Lists of another size than 16 x 16 show no pictures.
    // The images are copied.
    void SetImageLists(const CImageList* first, const CImageList* second);
    void AddRow(const void* record);
    // Colour 1 to 7 (0x00BBGGRR), as PersonListTable numbers them.
    void SetColour(int which, COLORREF colour);
    void Refresh();
    // The row with the record's id is the user's own.
    void SetMe(const void* record);
    // Removes the row with the record's id, if any.
    void RemoveRow(const void* record);
    void AddColumn(const char* title, int id);
    void ClearColumns();
    void ClearRows();
    // Kept; they change nothing shown.
    void SetBackground(int value) { m_background = value; }
    void SetSetting(int value) { m_setting = value; }
    int Background() const { return m_background; }
    int Setting() const { return m_setting; }

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedPersonList* Hosted() const;
    void OnPicked();
    int m_background = 0;
    int m_setting = 0;
};
