#pragma once
// CListCtrl: the list view control ("SysListView32") in report form. Its window is an ordinary
// child window of the layer whose client area holds a hosted list view
// (platform/window/HostedListView.h): a header with the column titles over rows of texts.
//
// The Win32 side: texts are GBK; positions follow the system's control (past the end appends, a
// negative one fails, a cell outside the table is neither read nor written). WS_BORDER draws a
// 1-pixel line around the client area. The font given with SetFont shows the titles and texts; it
// is not copied, so it must outlive the control or be replaced first.

#include "platform/window/HostedListView.h"
#include "platform/window/Wnd.h"

class CFont;

class CListCtrl : public CWnd {
public:
    // A child list view (WS_CHILD is added) of `parent` with the LVS_ and WS_ styles given.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The column's position, or -1. `width` below 0 gives the default width; `subItem` is
    // accepted and changes nothing (a column's texts are those of its position).
    int InsertColumn(int column, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    // The row's position, or -1.
    int InsertItem(int item, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    int GetItemCount() const;
    // Copies the cell's text into `buffer`, cut to `length` - 1 bytes (never inside a character)
    // and terminated; returns the bytes copied. A cell outside the table gives "".
    int GetItemText(int item, int subItem, LPSTR buffer, int length) const;
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    IHostedListView* Hosted() const;
    void ApplyFont();
    CFont* m_font = nullptr;
};
