#pragma once
// The hosted tooltip box (HostedKind::ToolTip): the inside of a tooltip's top-level pop-up, a
// single line of text on the system's pale tooltip background inside a 1-pixel border, in the
// interface font. It takes no input and no focus. The text is GBK; the backend measures it, so the
// tooltip sizes its window by TextBoxSize rather than guessing glyph widths.

#include "platform/window/HostedControl.h"

#include <string>

class IHostedToolTip : public IHostedControl {
public:
    virtual void SetText(const std::string& gbk) = 0;
    // The window size that holds the text set last: text, margins and border, in pixels.
    virtual SIZE TextBoxSize() const = 0;
};
