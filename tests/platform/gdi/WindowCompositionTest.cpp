// Child windows are composed into their top-level window's picture: each case builds a few
// children over a striped parent, acts, and reads the composed pixels and the hit-test at points
// of the parent's client area.
#include "platform/gdi/WindowDC.h"
#include "platform/testing/HeadlessWindowHarness.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// No two of these colours are equal, so a wrong pixel tells which layer was on top.
constexpr COLORREF Red = RGB(220, 30, 30);
constexpr COLORREF Green = RGB(30, 200, 60);
constexpr COLORREF Blue = RGB(30, 60, 220);
constexpr COLORREF Ink = RGB(10, 10, 10);
constexpr COLORREF StripeA = RGB(240, 220, 150);
constexpr COLORREF StripeB = RGB(150, 110, 60);

std::uint32_t Pixel(COLORREF colour) {
    // Composed pixels are compared with a full top byte, which a COLORREF does not carry.
    return PixelFromColour(colour) | 0xFF000000u;
}

// The parent's skin: vertical stripes 8 pixels wide, so that a child letting it show through
// is told apart from one that fills with some colour.
COLORREF Skin(int x, COLORREF a = StripeA, COLORREF b = StripeB) {
    // x = 20 is in stripe 2 and takes the first colour, x = 28 is in stripe 3 and takes the
    // second. x must not be negative: division rounds towards zero, so -1 would count as stripe 0.
    return (x / 8) % 2 == 0 ? a : b;
}

// Paints everything itself, never erases.
class Pane : public CWnd {
public:
    enum class Look { Stripes, Solid, Outline };
    Look look = Look::Solid;
    COLORREF colour = Red;
    COLORREF second = StripeB;
    int paints = 0;

protected:
    // TRUE reports the background as done, so whatever lies beneath stays visible where OnPaint
    // draws nothing.
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        ++paints;
        // Constructing the paint context begins the paint and validates the update area. Without
        // it the window would stay invalid and be asked to paint again and again.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        switch (look) {
        case Look::Stripes:
            // Stripes start at the client's left edge, in step with Skin, which computes the
            // expected colours from the same x.
            for (int x = 0; x < client.right; x += 8)
                dc.FillSolidRect(x, 0, 8, client.bottom, Skin(x, colour, second));
            break;
        case Look::Solid:
            dc.FillSolidRect(&client, colour);
            break;
        case Look::Outline: {
            // A label's way: a transparent background, the null brush, only the ink drawn.
            CPen pen(PS_SOLID, 1, colour);
            CPen* old = dc.SelectObject(&pen);
            dc.SelectStockObject(NULL_BRUSH);
            dc.SetBkMode(TRANSPARENT);
            dc.Rectangle(&client);
            // The pen is destroyed at the end of this block while the context lives on, so it must
            // be deselected here.
            dc.SelectObject(old);
            break;
        }
        }
    }
};

class Composition;

struct Probe {
    int x, y;        // parent client coordinates
    COLORREF colour; // CLR_INVALID: the parent's skin there
    int hit = -2;    // index of the child WindowFromPoint gives (-1: the parent; -2: unchecked)
};

struct Case {
    std::string name;
    std::function<void(Composition&)> build;
    // May be null: the probes then look at the picture as built.
    std::function<void(Composition&)> act;
    std::vector<Probe> probes;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Case. Without it a failure would print the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class Composition : public ::testing::TestWithParam<Case> {
public:
    // Declared before the panes, so it exists before the first window and is destroyed after the
    // last.
    HeadlessWindowHarness harness;
    Pane parent;
    // A deque, because adding at its end does not move the panes already there. References
    // returned by Child stay valid, and so do the addresses of panes with live windows.
    std::deque<Pane> children;

    // A child of `in` (the parent when null), created in order; later ones lie above.
    Pane& Child(Pane::Look look, COLORREF colour, CRect rect, Pane* in = nullptr,
                DWORD style = WS_VISIBLE) {
        Pane& child = children.emplace_back();
        // Look and colour are set before the window is created, so even its first paint uses them.
        // Control identifiers start at 1, while At and the probes count from 0.
        child.look = look;
        child.colour = colour;
        EXPECT_TRUE(child.Create(nullptr, "", WS_CHILD | style, rect, in ? in : &parent,
                                 static_cast<UINT>(children.size())));
        return child;
    }
    Pane& At(int index) { return children[static_cast<std::size_t>(index)]; }

protected:
    void SetUp() override {
        parent.look = Pane::Look::Stripes;
        parent.colour = StripeA;
        // A borderless popup at (0, 0) makes the parent's client coordinates equal to screen
        // coordinates. WindowFromPoint takes screen coordinates, so the probes can be passed to it
        // unchanged.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 120, 90),
                                    nullptr, 0));
    }
};

TEST_P(Composition, PixelsAndHits) {
    const Case& c = GetParam();
    c.build(*this);
    // The first picture is finished before the action, so what the action changes has to be
    // repainted over a complete picture.
    harness.PumpUntilIdle();
    if (c.act) {
        c.act(*this);
        harness.PumpUntilIdle();
    }
    for (const Probe& p : c.probes) {
        // The skin is computed from the parent's current colours, so a case that changes them
        // expects the new stripes.
        const COLORREF expected =
            p.colour == CLR_INVALID ? Skin(p.x, parent.colour, parent.second) : p.colour;
        EXPECT_EQ(Pixel(expected), harness.PixelAt(parent.GetSafeHwnd(), p.x, p.y))
            << "pixel (" << p.x << ", " << p.y << ")";
        if (p.hit != -2) {
            const HWND expectedHit = p.hit == -1 ? parent.GetSafeHwnd() : At(p.hit).GetSafeHwnd();
            EXPECT_EQ(expectedHit, WindowFromPoint(POINT{p.x, p.y}))
                << "hit (" << p.x << ", " << p.y << ")";
        }
    }
}

constexpr COLORREF SkinThere = CLR_INVALID;
using Look = Pane::Look;

const Case cases[] = {
    {"TransparentChildShowsTheParentsPixels",
     [](Composition& t) { t.Child(Look::Outline, Ink, CRect(10, 10, 50, 40)); },
     nullptr,
     {{10, 10, Ink, 0},
      {49, 39, Ink},
      {20, 20, SkinThere, 0},
      {28, 30, SkinThere, 0},
      {60, 20, SkinThere, -1}}},
    {"ParentInvalidationRepaintsTheChildrenOverIt",
     [](Composition& t) {
         t.Child(Look::Solid, Red, CRect(20, 20, 40, 40));
         t.Child(Look::Outline, Ink, CRect(60, 20, 100, 60));
     },
     [](Composition& t) {
         t.parent.colour = Green; // a new skin under both
         t.parent.second = Blue;
         // The parent alone is invalidated; the children have to come back over the new skin
         // without being asked.
         t.parent.Invalidate(FALSE);
     },
     {{25, 25, Red}, {10, 10, SkinThere}, {60, 20, Ink}, {70, 30, SkinThere}, {75, 30, SkinThere}}},
    {"APaintingChildKeepsTheSiblingAboveOnTop",
     [](Composition& t) {
         t.Child(Look::Solid, Red, CRect(10, 10, 50, 50));
         t.Child(Look::Solid, Blue, CRect(30, 30, 70, 70));
     },
     [](Composition& t) {
         t.At(0).colour = Green;
         // The panes overlap from 30 to 50. The probe at (35, 35) must still show the upper one,
         // although just the lower one repaints.
         t.At(0).Invalidate(FALSE);
     },
     {{15, 15, Green, 0}, {35, 35, Blue, 1}, {65, 65, Blue, 1}}},
    {"AClientContextOnALowerSiblingKeepsTheSiblingAboveOnTop",
     [](Composition& t) {
         t.Child(Look::Solid, Red, CRect(10, 10, 50, 50));
         t.Child(Look::Outline, Ink, CRect(30, 30, 70, 70));
     },
     [](Composition& t) {
         // Draws outside OnPaint while the pane's own colour stays red, so green at (15, 15) can
         // come from this fill alone. At (35, 35) it shows through the outline pane above. The
         // context is released when the action returns, before messages are pumped.
         CClientDC dc(&t.At(0));
         dc.FillSolidRect(0, 0, 40, 40, Green);
     },
     {{15, 15, Green}, {30, 30, Ink}, {35, 35, Green}, {55, 55, SkinThere}}},
    {"RaisingASiblingPutsItOnTop",
     [](Composition& t) {
         t.Child(Look::Solid, Red, CRect(10, 10, 50, 50));
         t.Child(Look::Solid, Blue, CRect(30, 30, 70, 70));
     },
     [](Composition& t) {
         // The flags make the four zeros count for nothing, so just the order of the siblings
         // changes.
         t.At(0).SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
     },
     {{35, 35, Red, 0}, {65, 65, Blue, 1}}},
    {"AChildsRegionClipsItsPaintingAndItsHits",
     [](Composition& t) {
         Pane& child = t.Child(Look::Solid, Red, CRect(20, 20, 60, 60));
         // The region is in the child's coordinates and holds points with x + y < 40. Probe (22,
         // 22) is (2, 2) there and inside; (58, 30) is (38, 10), inside the rectangle but outside
         // the region.
         const POINT triangle[] = {{0, 0}, {40, 0}, {0, 40}};
         // The window system owns the region after this call, so it must not be deleted here.
         child.SetWindowRgn(CreatePolygonRgn(triangle, 3, WINDING), TRUE);
     },
     nullptr,
     {{22, 22, Red, 0}, {55, 55, SkinThere, -1}, {58, 30, SkinThere, -1}}},
    {"AParentClipsItsChild",
     [](Composition& t) {
         Pane& middle = t.Child(Look::Solid, Blue, CRect(60, 50, 100, 80));
         // Relative to the middle pane, so it spans (80, 65) to (130, 115) in the parent, of which
         // the part up to (100, 80) remains. Probes (105, 70) and (85, 85) lie in the part cut
         // off.
         t.Child(Look::Solid, Red, CRect(20, 15, 70, 65), &middle);
     },
     nullptr,
     {{85, 70, Red, 1}, {65, 55, Blue, 0}, {105, 70, SkinThere, -1}, {85, 85, SkinThere, -1}}},
    {"AChildPartlyOffItsParentsTopLeftCorner",
     [](Composition& t) { t.Child(Look::Outline, Ink, CRect(-10, -10, 20, 20)); },
     nullptr,
     {{19, 5, Ink, 0}, {5, 19, Ink}, {0, 0, SkinThere, 0}, {10, 10, SkinThere}}},
    {"AHiddenChildIsNotDrawn",
     [](Composition& t) { t.Child(Look::Solid, Red, CRect(20, 20, 60, 60), nullptr, 0); },
     nullptr,
     {{30, 30, SkinThere, -1}}},
    {"HidingAChildShowsTheParentAgain",
     [](Composition& t) { t.Child(Look::Solid, Red, CRect(20, 20, 60, 60)); },
     [](Composition& t) { t.At(0).ShowWindow(SW_HIDE); },
     {{30, 30, SkinThere, -1}}},
    {"MovingAChildRepaintsTheAreaItUncovered",
     [](Composition& t) {
         // The move uncovers an area beneath the outline pane, so (15, 15) must show the parent's
         // skin while the hit still goes to that pane.
         t.Child(Look::Solid, Red, CRect(10, 10, 30, 30));
         t.Child(Look::Outline, Ink, CRect(0, 0, 40, 40));
     },
     [](Composition& t) { t.At(0).MoveWindow(60, 40, 20, 20); },
     {{15, 15, SkinThere, 1}, {65, 45, Red, 0}, {79, 59, Red}, {0, 0, Ink}}},
    {"DestroyingAChildShowsTheParentAgain",
     [](Composition& t) { t.Child(Look::Solid, Red, CRect(20, 20, 60, 60)); },
     [](Composition& t) { t.At(0).DestroyWindow(); },
     {{30, 30, SkinThere, -1}}},
    {"AChildsBorderIsThePlainNonClientColour",
     [](Composition& t) {
         // The border is one pixel wide, so the client area starts at (21, 21) and its red fill
         // cannot reach (20, 20). A hit on the border still gives the child.
         t.Child(Look::Solid, Red, CRect(20, 20, 60, 60), nullptr, WS_VISIBLE | WS_BORDER);
     },
     nullptr,
     {{20, 20, ColourFromPixel(nonClientPixel), 0},
      {59, 40, ColourFromPixel(nonClientPixel)},
      {21, 21, Red, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Composition, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // The case name becomes part of the test name, so it must be unique
                             // and use just letters, digits and underscores.
                             return info.param.name;
                         });

// Repainting a parent under its children reaches the screen once, when the children over it
// have been painted again: a half-composed picture is never shown.
TEST(CompositionPresent, TheTopLevelWindowIsPresentedOnceEverythingOverTheChangeIsPainted) {
    HeadlessWindowHarness harness;
    Pane parent;
    parent.look = Pane::Look::Stripes;
    parent.colour = StripeA;
    ASSERT_TRUE(
        parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 60), nullptr, 0));
    Pane lower, upper;
    ASSERT_TRUE(
        lower.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 40), &parent, 1));
    ASSERT_TRUE(
        upper.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 60, 50), &parent, 2));
    upper.look = Pane::Look::Outline;
    harness.PumpUntilIdle();
    // Counted after the first picture has settled, so that the differences below belong to the one
    // invalidation.
    const int presentsBefore = harness.Backend().Record(parent.GetSafeHwnd())->presentCount;
    const int lowerPaints = lower.paints, upperPaints = upper.paints;
    parent.colour = Green;
    parent.Invalidate(FALSE);
    harness.PumpUntilIdle();
    EXPECT_EQ(lower.paints, lowerPaints + 1);
    EXPECT_EQ(upper.paints, upperPaints + 1);
    // Three windows paint, yet the count of presents rises by one.
    EXPECT_EQ(harness.Backend().Record(parent.GetSafeHwnd())->presentCount, presentsBefore + 1);
    // (30, 45) is below the lower pane and inside the outline of the upper one, so the parent
    // shows. 30 / 8 is 3, an odd stripe, so the expected colour is the second one, StripeB.
    EXPECT_EQ(Pixel(Skin(30, Green)), harness.PixelAt(parent.GetSafeHwnd(), 30, 45));
    EXPECT_EQ(Pixel(Red), harness.PixelAt(parent.GetSafeHwnd(), 30, 30)) << "lower under upper";
}

} // namespace
