#pragma once
// Dialog templates as data: what CDialog (platform/ui/Dialog.h) builds a dialog from. The
// program's templates live in res/ and come to the layer through SetDialogTemplateSource, as
// bitmaps come through the resource loader and menus through SetMenuTemplateSource.
//
// Rectangles are in dialog units (x, y, width, height): a horizontal unit is a quarter of the
// template font's average character width, a vertical unit an eighth of its height, both as the
// layer renders that font (DialogBaseUnits). Texts are GBK.

#include "platform/base/WinTypes.h"
#include "platform/ui/ControlStyles.h"
#include "platform/window/HostedEdit.h"
#include "platform/window/HostedListView.h"
#include "platform/window/Messages.h"

#include <functional>
#include <vector>

struct DialogControl {
    int id;                // IDC_STATIC for controls without an id
    const char* className; // a registered control class: "STATIC", "BUTTON", "EDIT", ...
    const char* text;
    DWORD style; // WS_CHILD is implied
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DialogTemplate {
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;
    const char* fontFace; // with DS_SETFONT
    int fontPoints;
    std::vector<DialogControl> controls;
};

// The template of that id, or nullptr. A template must stay valid while its source is installed.
// An empty function uninstalls (no dialog can be made then).
using DialogTemplateSource = std::function<const DialogTemplate*(UINT id)>;
void SetDialogTemplateSource(DialogTemplateSource source);
// Through the installed source; nullptr without one or for an unknown id.
const DialogTemplate* LookUpDialogTemplate(UINT id);

// Pixels per 4 horizontal and per 8 vertical dialog units of a font: its average character width
// (of the 52 Latin letters, rounded as the system does) and its line height, measured by the
// installed text renderer. Without a renderer: half the pixel height and the pixel height.
struct DialogBaseUnits {
    int x = 0;
    int y = 0;
};
class CFont;
DialogBaseUnits MeasureDialogBaseUnits(const CFont& font);
// A dialog-unit rectangle (x, y, width, height) in pixels by those units.
RECT DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
