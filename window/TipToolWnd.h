#pragma once
// CTipToolWnd: the tip bubble, a small child window that shows one line of text just below a
// point of its parent for a limited time. The board keeps one and shows its refusals in it.
//
// The owner creates it once (Create), then sets the text and calls ShowAt for every tip; it shows
// and hides the window as it likes. The bubble hides itself when its life ends and when the
// pointer moves onto it. The object belongs to the owner; its window goes with the parent's.

#include "platform/gdi/Font.h"
#include "platform/window/Wnd.h"

#include <cstdint>

// The tip as the owner gives it. reserved and reservedFlag are carried along and never read.
struct TipRecord {
    std::int32_t x = 0; // the point below which the bubble opens, parent's client coordinates
    std::int32_t y = 0;
    std::int32_t reserved = 0;
    std::uint8_t reservedFlag = 0;
    char text[256] = {};          // GBK, always terminated
    std::int32_t duration = 5000; // life in ms
};

class CTipToolWnd : public CWnd {
public:
    explicit CTipToolWnd(const TipRecord& record);

    // A visible child of `parent` with the bubble's own child id (tipWindowId), then ShowAt at
    // the record's point. FALSE when the window cannot be made.
    BOOL Create(CWnd* parent);
    // Places the bubble below (x, y) of the parent, inside the parent's client area, above the
    // point when it would cover the pointer, and starts a new life.
    void ShowAt(int x, int y);
    // Replaces the text (GBK); a text longer than the record's field is cut and terminated.
    void SetText(LPCTSTR gbkText);
    const char* GetText() const { return m_record.text; }

    // No pane of the main view and no control of the board's parent uses this id.
    static constexpr UINT tipWindowId = 0x7001;
    // The life is counted in ticks of this timer.
    static constexpr UINT_PTR lifeTimerId = 1;
    static constexpr UINT tickMs = 50;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;

private:
    void EndLife();

    TipRecord m_record;
    std::int32_t m_ticks = 0;
    CFont m_font;
};
