// Every dialog template of the program whose control classes exist builds into a dialog: its
// styles, client size, and each control with its id, class, styles and pixel rectangle. Dialog
// units are measured in a fake font whose characters are half its pixel height wide (rounded up)
// and whose lines are three pixels taller than it: 9 points give 6 x 15 base units, 10 points
// 7 x 16, so the pixel rectangles below are the template's times those units.
#include "res/DialogTemplates.h"
#include "res/ModuleResources.h"

#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/RichEditCtrl.h"
#include "platform/ui/Static.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

class HalfHeightRenderer : public TextRenderer {
public:
    SIZE MeasureLine(const FontDescription& font, std::u16string_view line) override {
        // Font heights come in negative here, so the sign is dropped first. A height of -13 gives
        // 13, a width of (13 + 1) / 2 = 7 for each character and a line height of 16.
        const int height = static_cast<int>(std::lround(std::fabs(font.height)));
        return SIZE{static_cast<LONG>(line.size()) * ((height + 1) / 2), height + 3};
    }
    // Only measuring affects the layout under test, so nothing is drawn.
    void DrawLine(PixelSurface&, const RECT&, const FontDescription&, std::u16string_view, int, int,
                  COLORREF) override {}
};

class BuiltDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        InstallModuleResources();
        InstallWindowDeviceContexts();
        SetTextRenderer(&renderer);
    }
    // The renderer is a member of the fixture; the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { SetTextRenderer(nullptr); }

    // Declared before the harness, so it is destroyed after it.
    HalfHeightRenderer renderer;
    HeadlessWindowHarness harness;
};

enum class Kind { Static, Button, Edit, ListView };

struct ControlCase {
    int id;
    Kind kind;
    // Right and bottom are edges, not a width and a height.
    RECT rect; // client coordinates of the dialog
};

struct DialogCase {
    UINT id;
    SIZE client;
    std::vector<ControlCase> controls; // template order
};

// A class derived from the expected one also passes, and a null window matches no kind.
bool IsKind(CWnd* window, Kind kind) {
    switch (kind) {
    case Kind::Static:
        return dynamic_cast<CStatic*>(window) != nullptr;
    case Kind::Button:
        return dynamic_cast<CButton*>(window) != nullptr;
    case Kind::Edit:
        return dynamic_cast<CEdit*>(window) != nullptr;
    case Kind::ListView:
        return dynamic_cast<CListCtrl*>(window) != nullptr;
    }
    return false;
}

TEST_F(BuiltDialogs, EachTemplateBuildsWithItsIdsStylesAndPixelRectangles) {
    // Horizontal units are a quarter of the base width and vertical ones an eighth of the base
    // height, rounded to the nearest pixel. Template 5 measures 190 x 37 units at 6 x 15: 190 * 6
    // / 4 = 285, and 37 * 15 / 8 = 69.4 gives 69. Template 365 measures 203 x 146 at 7 x 16:
    // 355.25 gives 355, and 146 * 16 / 8 = 292.
    const std::vector<DialogCase> cases = {
        {5, {285, 69}, {{1001, Kind::Static, {33, 30, 278, 54}}}},
        {137,
         {233, 62},
         {{1001, Kind::Static, {4, 8, 37, 24}}, {1016, Kind::Static, {110, 40, 143, 56}}}},
        {138,
         {350, 108},
         {{1, Kind::Button, {135, 92, 202, 108}}, {1012, Kind::ListView, {0, 0, 348, 90}}}},
        {142,
         {255, 107},
         {{1, Kind::Button, {21, 19, 56, 30}},
          {2, Kind::Button, {23, 45, 62, 62}},
          {1001, Kind::Static, {69, 8, 188, 27}},
          {1016, Kind::Static, {203, 68, 236, 87}}}},
        {143,
         {281, 176},
         {{1, Kind::Button, {195, 13, 270, 39}},
          {2, Kind::Button, {195, 45, 270, 71}},
          {1001, Kind::Static, {38, 32, 67, 47}},
          {1016, Kind::Static, {153, 139, 182, 154}}}},
        {144,
         {208, 78},
         {{1001, Kind::Static, {35, 26, 173, 46}}, {1016, Kind::Static, {175, 20, 208, 36}}}},
        {258, {300, 225}, {}},
        {259,
         {424, 362},
         {{270, Kind::Static, {163, 114, 256, 136}},
          {274, Kind::Static, {14, 212, 410, 234}},
          {276, Kind::Edit, {14, 242, 410, 308}},
          {277, Kind::Button, {312, 108, 359, 128}}}},
        {365,
         {355, 292},
         {{1, Kind::Button, {247, 26, 328, 54}},
          {2, Kind::Button, {247, 62, 328, 90}},
          {360, Kind::Button, {56, 40, 147, 64}},
          {361, Kind::Button, {54, 102, 184, 126}},
          {362, Kind::Button, {28, 180, 105, 196}},
          {363, Kind::Button, {123, 180, 211, 196}},
          {364, Kind::Button, {215, 180, 290, 196}},
          {IDC_STATIC, Kind::Button, {12, 150, 341, 270}},
          {IDC_STATIC, Kind::Button, {14, 14, 228, 72}},
          {IDC_STATIC, Kind::Button, {14, 82, 229, 140}},
          {IDC_STATIC, Kind::Static, {30, 210, 223, 250}},
          {359, Kind::Button, {228, 216, 333, 244}}}},
    };
    for (const DialogCase& expected : cases) {
        SCOPED_TRACE("template " + std::to_string(expected.id));
        const DialogTemplate* data = FindDialogTemplate(expected.id);
        ASSERT_NE(data, nullptr);
        CDialog dialog;
        // The checks below need a real window. A failure here leaves the whole test, so the
        // templates after this one are not tried.
        ASSERT_TRUE(dialog.Create(expected.id));
        // The dialog is expected to stay hidden after Create, even where its template asks for
        // WS_VISIBLE.
        EXPECT_EQ(dialog.GetStyle(), data->style & ~WS_VISIBLE);
        // DS_SYSMODAL is a dialog style, but its effect shows in the extended style, where it adds
        // WS_EX_TOPMOST to what the template sets.
        const DWORD topmost = (data->style & DS_SYSMODAL) != 0 ? WS_EX_TOPMOST : 0;
        EXPECT_EQ(dialog.GetExStyle(), data->exStyle | topmost);
        CRect client;
        dialog.GetClientRect(&client);
        // The template's size is that of the client area; the frame and caption come on top of it.
        EXPECT_EQ(client.Width(), expected.client.cx);
        EXPECT_EQ(client.Height(), expected.client.cy);
        EXPECT_EQ(dialog.GetOwner(), nullptr) << "no main window to own it here";

        // The children from the top down are the template's controls in order.
        std::vector<CWnd*> children;
        // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the walk goes down
        // the stacking order.
        for (CWnd* child = dialog.GetWindow(GW_CHILD); child != nullptr;
             child = child->GetWindow(GW_HWNDNEXT)) {
            children.push_back(child);
        }
        // Both counts are settled before the loop, which uses one index for the windows, the
        // expected cases and the template's controls.
        ASSERT_EQ(children.size(), expected.controls.size());
        ASSERT_EQ(data->controls.size(), expected.controls.size());
        for (std::size_t i = 0; i < children.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i));
            CWnd* child = children[i];
            const ControlCase& control = expected.controls[i];
            // Controls are matched by position because an id need not be unique: template 365 has
            // four with IDC_STATIC, which a lookup by id could not tell apart.
            EXPECT_EQ(child->GetDlgCtrlID(), control.id);
            EXPECT_TRUE(IsKind(child, control.kind)) << typeid(*child).name();
            // WS_CHILD is expected on every control, whether or not the template spells it out.
            EXPECT_EQ(child->GetStyle(), data->controls[i].style | WS_CHILD);
            EXPECT_EQ(child->GetExStyle(), data->controls[i].exStyle);
            CRect rect;
            // GetWindowRect answers in screen coordinates, so the rectangle is moved into the
            // dialog's client area before it is compared.
            child->GetWindowRect(&rect);
            dialog.ScreenToClient(&rect);
            EXPECT_EQ(rect, CRect(control.rect));
            EXPECT_EQ(child->GetFont(), dialog.GetFont()) << "every control has the dialog's font";
        }
        // The comparison of fonts in the loop would also hold if neither side had one, and
        // template 258 has no controls to compare, so the font is checked on its own.
        ASSERT_NE(dialog.GetFont(), nullptr);
        const FontDescription* font = dialog.GetFont()->Description();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->face, data->fontFace);
        // A negative height means the character height. At 96 dots per inch 9 points are 9 * 96 /
        // 72 = 12 pixels, and 10 points are 13.3, rounded to 13.
        EXPECT_EQ(font->height, data->fontPoints == 9 ? -12 : -13);
    }
}

TEST_F(BuiltDialogs, ATemplateWithAClassNotRegisteredMakesNoWindow) {
    // The captured pieces' template without its rich text class.
    RegisterControlClass("RICHEDIT", {});
    // The registration outlasts this test, so the class must be put back for later ones. A
    // destructor does it because a failed ASSERT returns early.
    struct Restore {
        ~Restore() {
            RegisterControlClass("RICHEDIT", [] {
                return std::unique_ptr<CWnd>(std::make_unique<CRichEditCtrl>());
            });
        }
    } restore;
    CRecordingDebugOutput debug;
    // Counted before either attempt, so that the comparison below also catches a dialog window
    // left behind when its control could not be made.
    const std::size_t windows = HeadlessWindowHarness::DescribeWindowTree().size();
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(218));
    EXPECT_EQ(modeless.GetSafeHwnd(), 0u);
    CDialog modal(218);
    // DoModal gives -1 when the dialog cannot be created; it must return at once, since there is
    // no window that could end a modal loop.
    EXPECT_EQ(modal.DoModal(), -1);
    EXPECT_EQ(HeadlessWindowHarness::DescribeWindowTree().size(), windows);
    // Both attempts, modeless and modal, have to be reported: two failures, two lines.
    ASSERT_EQ(debug.Lines().size(), 2u);
    EXPECT_NE(debug.Lines()[0].find("RICHEDIT"), std::string::npos) << debug.Lines()[0];
}

} // namespace
