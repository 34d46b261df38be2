#pragma once
// CBitmapViewer: the program's image button. A child window that shows one of a list of frames
// (frame 0 normal, 1 pointer over it, 2 pressed), or a disabled image while disabled, with an
// optional caption and tooltip. Presses reach the parent as WM_LBUTTONDOWN and WM_LBUTTONUP
// posted (never sent) with wParam = the command id and lParam = 0; a parent tells them from a
// press on its own body by wParam, which there holds only the MK_ flags (at most 0x0F), while
// every command id is 105 or more. As the messages are posted, a parent may destroy the button
// while handling them.
//
// Images handed over as handles belong to the caller, who keeps them alive as long as the button
// shows them; images the button loads itself from resource ids are its own and go with it. A frame
// or disabled image that could not be loaded is kept as a null handle: the button still works, it
// only paints nothing for that image.
//
// The button owns its tooltip control, made on the first SetTooltipText. Sounds (entering, press)
// play only while the sound option is on.

#include "platform/gdi/Font.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/window/ToolTipCtrl.h"
#include "platform/window/Wnd.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBitmapViewer : public CWnd {
public:
    // What the frames are.
    enum ImageType : std::int16_t {
        BitmapResources = 1, // AddFrame loads module bitmaps by id
        IconResources = 2,   // AddFrame loads module icons by id
        BitmapHandles = 3,   // AddFrameHandle with HBITMAPs
        IconHandles = 4,     // AddFrameHandle with HICONs
    };
    using ImageHandle = void*; // an HBITMAP or an HICON, as the image type says

    CBitmapViewer();
    ~CBitmapViewer() override;

    // A child of `parent` (WS_CHILD is added to style). The control reads none of its own style
    // bits; callers pass id 1 and set the command id afterwards.
    BOOL Create(CWnd* parent, const RECT& rect, UINT id, DWORD style);

    void SetImageType(std::int16_t type) { m_imageType = type; }
    // Appends the module bitmap (type 1) or icon (type 2) of that id as the next frame; other
    // types: nothing.
    void AddFrame(UINT resourceId);
    void AddFrameHandle(ImageHandle image);
    void SetDisabledImage(UINT resourceId);
    void SetDisabledImageHandle(ImageHandle image) { m_disabledImage = image; }
    void SetCommandId(std::int32_t id) { m_commandId = id; }
    // Repaints when the state changes.
    void SetEnabled(bool enabled);
    // Animated: no press feedback, and hovering starts the frame timer.
    void SetAnimated(bool animated) { m_animated = animated; }
    // Relay on: the pointer's moves and presses over the button are passed to the tooltip.
    void SetTooltipRelay(bool relay) { m_tooltipRelay = relay; }
    // Keeps the text and adds this button as a tool of its tooltip, made when missing; when the
    // tooltip's window cannot be made, only the text is kept.
    void SetTooltipText(LPCTSTR gbkText);
    // Stored without leading and trailing blanks.
    void SetCaption(LPCTSTR gbkText);
    void SetTextColor(COLORREF colour) { m_textColour = colour; }
    void SetHoverTextColor(COLORREF colour) { m_hoverTextColour = colour; }
    void SetDisabledTextColor(COLORREF colour) { m_disabledTextColour = colour; }
    // 1 centred on the button; otherwise under the image.
    void SetTextAlign(std::int16_t alignment) { m_textAlign = alignment; }
    // Starts the frame timer at the frame period, or stops it.
    void EnableAnimation(bool on);

    // For the owner and for inspection.
    std::int16_t GetCurrentFrame() const { return m_currentFrame; }
    std::int32_t GetFrameCount() const { return m_frameCount; }
    std::int32_t GetCommandId() const { return m_commandId; }
    bool IsHovering() const { return m_hovering; }
    bool IsEnabled() const { return m_enabled; }
    const std::string& GetCaption() const { return m_caption; }
    CToolTipCtrl* GetToolTip() const { return m_toolTip.get(); }

    static constexpr UINT_PTR frameTimerId = 1;
    static constexpr std::uint16_t enterSound = 502;
    static constexpr std::uint16_t pressSound = 503;
    // A caption is placed as if each of its bytes were this many pixels wide.
    static constexpr int pixelsPerByte = 6;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;

private:
    ImageHandle LoadResourceImage(UINT resourceId);
    void PostToParent(UINT message);
    void RelayToToolTip(UINT message, UINT flags, CPoint point);
    void ShowFrame(std::int16_t frame);

    std::map<std::int16_t, ImageHandle> m_frames;
    // What AddFrame and SetDisabledImage loaded, released with the button.
    struct LoadedImage {
        ImageHandle handle;
        bool bitmap;
    };
    std::vector<LoadedImage> m_loadedImages;
    std::int32_t m_frameCount = 0;
    std::int16_t m_currentFrame = 0;
    ImageHandle m_disabledImage = nullptr;
    std::int16_t m_imageType = IconResources;
    bool m_enabled = false;
    bool m_animated = true;
    bool m_tooltipRelay = true;
    bool m_hovering = false;
    std::int32_t m_commandId = 1;
    std::int32_t m_framePeriodMs = 250;
    std::string m_caption;
    std::string m_tooltipText;
    std::int16_t m_textAlign = 1;
    COLORREF m_textColour = RGB(0, 0, 100);
    COLORREF m_hoverTextColour = RGB(200, 20, 20);
    COLORREF m_disabledTextColour = RGB(150, 150, 150);
    CFont m_font;
    std::unique_ptr<CToolTipCtrl> m_toolTip;
};
