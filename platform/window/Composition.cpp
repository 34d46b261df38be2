// Child windows composed into their top-level window's surface (the model is in PaintSurface.h).
//
// A child draws into a copy of what its top-level window shows under it, and only the pixels it
// may change and that show are copied back. This gives what a desktop without per-window buffers
// gives: a child that leaves pixels alone shows its parent's (and lower siblings') pixels, and
// its painting is clipped exactly to its update region, its shape and its ancestors, for every
// drawing operation alike, without the drawing library knowing about regions.

#include "platform/window/WindowSystem.h"

#include <algorithm>
#include <cstring>

using WS = WindowSystem;

namespace {

Region ClientBounds(const WindowState& state) {
    return Region::FromRect(
        RECT{0, 0, state.client.right - state.client.left, state.client.bottom - state.client.top});
}

// The window's client area (or window rectangle) within its shape, in its parent's client
// coordinates.
Region OwnArea(const WindowState& state, WS::Extent extent) {
    Region area = Region::FromRect(
        extent == WS::Extent::Client
            ? state.client
            : RECT{0, 0, state.rect.right - state.rect.left, state.rect.bottom - state.rect.top});
    if (state.shape) {
        area = Region::Combine(area, *state.shape, RGN_AND);
    }
    area.Offset(state.rect.left, state.rect.top);
    return area;
}

POINT ClientOffset(const WindowState& state) {
    return POINT{state.rect.left + state.client.left, state.rect.top + state.client.top};
}

// The pixels of one rectangle row of the composed surface: [left, right) of row y, clipped to the
// surface. False when nothing of it lies on the surface.
bool ClipRow(const PaintSurface& surface, const RECT& rect, LONG y, LONG& left, LONG& right) {
    if (y < 0 || y >= surface.height) {
        return false;
    }
    left = std::max<LONG>(rect.left, 0);
    right = std::min<LONG>(rect.right, surface.width);
    return left < right;
}

void GrowRect(RECT& changed, bool& any, LONG left, LONG top, LONG right, LONG bottom) {
    if (!any) {
        changed = RECT{left, top, right, bottom};
        any = true;
        return;
    }
    changed.left = std::min(changed.left, left);
    changed.top = std::min(changed.top, top);
    changed.right = std::max(changed.right, right);
    changed.bottom = std::max(changed.bottom, bottom);
}

// The index of the first pixel where two runs of `count` pixels differ, or `count`. Most rows of a
// repaint come back unchanged, so whole blocks are compared with memcmp (which the C library
// vectorises) and only the block with a difference is searched pixel by pixel.
LONG FirstDifference(const std::uint32_t* shown, const std::uint32_t* from, LONG count) {
    constexpr LONG block = 64;
    LONG first = 0;
    while (first + block <= count &&
           std::memcmp(shown + first, from + first, block * sizeof(std::uint32_t)) == 0) {
        first += block;
    }
    while (first < count && shown[first] == from[first]) {
        ++first;
    }
    return first;
}

// Copies the pixels that `rowAt(x, y)` points to (a run of pixels from x on) for the points of
// `target` (top-level client coordinates) into the top-level surface, and returns the bounding
// rectangle of those that changed. A paint usually changes few of the pixels it covers, so each
// row is compared first and only the run between its first and last change is written.
template <typename RowAt>
RECT CopyIntoSurface(const PaintSurface& surface, const Region& target, RowAt rowAt) {
    RECT changed{0, 0, 0, 0};
    bool any = false;
    for (const RECT& rect : target.Rectangles()) {
        for (LONG y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, surface.height);
             ++y) {
            LONG left, right;
            if (!ClipRow(surface, rect, y, left, right)) {
                continue;
            }
            const std::uint32_t* from = rowAt(left, y);
            std::uint32_t* shown = &surface.At(left, y);
            const LONG count = right - left;
            LONG first = FirstDifference(shown, from, count);
            if (first == count) {
                continue;
            }
            LONG last = count;
            while (shown[last - 1] == from[last - 1]) {
                --last;
            }
            std::memcpy(shown + first, from + first,
                        static_cast<std::size_t>(last - first) * sizeof(std::uint32_t));
            GrowRect(changed, any, left + first, y, left + last, y + 1);
        }
    }
    return changed;
}

// Fills the points of `target` with one pixel; returns the bounding rectangle of those that
// changed.
RECT FillSurface(const PaintSurface& surface, const Region& target, std::uint32_t pixel) {
    RECT changed{0, 0, 0, 0};
    bool any = false;
    for (const RECT& rect : target.Rectangles()) {
        for (LONG y = std::max<LONG>(rect.top, 0); y < std::min<LONG>(rect.bottom, surface.height);
             ++y) {
            LONG left, right;
            if (!ClipRow(surface, rect, y, left, right)) {
                continue;
            }
            std::uint32_t* shown = &surface.At(0, y);
            for (LONG x = left; x < right; ++x) {
                if (shown[x] != pixel) {
                    shown[x] = pixel;
                    GrowRect(changed, any, x, y, x + 1, y + 1);
                }
            }
        }
    }
    return changed;
}

bool IsEmptyRect(const RECT& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

RECT UnionRect(const RECT& first, const RECT& second) {
    if (IsEmptyRect(first)) {
        return second;
    }
    if (IsEmptyRect(second)) {
        return first;
    }
    return RECT{std::min(first.left, second.left), std::min(first.top, second.top),
                std::max(first.right, second.right), std::max(first.bottom, second.bottom)};
}

bool HasFrame(const WindowState& state) {
    return state.client.left != 0 || state.client.top != 0 ||
           state.client.right != state.rect.right - state.rect.left ||
           state.client.bottom != state.rect.bottom - state.rect.top;
}

// Invalidates where `changed` (top-level client coordinates) meets the window, so that it is
// painted over the changed pixels again; its children follow through InvalidateClient.
void InvalidateShown(HWND window, const Region& changed) {
    POINT origin;
    Region hit =
        Region::Combine(WS::ShownArea(window, WS::Extent::Client, &origin), changed, RGN_AND);
    if (!hit.IsEmpty()) {
        hit.Offset(-origin.x, -origin.y);
        WS::InvalidateClient(window, &hit, true);
    }
}

// The window and its descendants whose non-client area meets `changed` get it filled again.
void InvalidateFrames(HWND window, const Region& changed) {
    WindowState* state = WS::State(window);
    if (state == nullptr) {
        return;
    }
    POINT origin;
    if (!state->frameInvalid && HasFrame(*state) &&
        !Region::Combine(WS::ShownArea(window, WS::Extent::WholeWindow, &origin), changed, RGN_AND)
             .IsEmpty()) {
        state->frameInvalid = true;
    }
    for (HWND child : state->children) {
        InvalidateFrames(child, changed);
    }
}

// Everything painted after the window in the composition order (its descendants, the siblings
// above it and above each of its ancestors, with theirs) that meets `changed` is painted again.
void InvalidateAbove(HWND window, const Region& changed) {
    const WindowState* self = WS::State(window);
    if (self == nullptr) {
        return;
    }
    for (HWND child : std::vector<HWND>(self->children)) {
        InvalidateShown(child, changed);
        InvalidateFrames(child, changed);
    }
    for (HWND current = window;;) {
        const WindowState* state = WS::State(current);
        if (state == nullptr || WS::IsTopLevel(*state)) {
            return;
        }
        const WindowState* parent = WS::State(state->parent);
        if (parent == nullptr) {
            return;
        }
        // Siblings are kept topmost first: those before this one lie above it.
        for (HWND sibling : parent->children) {
            if (sibling == current) {
                break;
            }
            InvalidateShown(sibling, changed);
            InvalidateFrames(sibling, changed);
        }
        current = state->parent;
    }
}

// Copies into the top-level surface (through `copy(surface, target)`, which returns what changed)
// and lets the windows above repaint where pixels changed.
template <typename Copy> void Compose(HWND window, const Region& target, Copy copy) {
    const HWND top = WS::TopLevelOf(window);
    WindowState* topState = WS::State(top);
    if (topState == nullptr || !topState->native || target.IsEmpty()) {
        return;
    }
    const PaintSurface surface = topState->native->Surface();
    if (surface.pixels == nullptr) {
        return;
    }
    const RECT changed = copy(surface, target);
    if (IsEmptyRect(changed)) {
        return;
    }
    topState->unpresented = UnionRect(topState->unpresented, changed);
    InvalidateAbove(window, Region::Combine(Region::FromRect(changed), target, RGN_AND));
}

// The pixels of the last drawing buffers, kept for the next: a paint would otherwise map and
// fault in a fresh block of the window's size every time. A few are kept, so windows of different
// sizes painting in turn each find one of their own size, which needs neither growing nor
// clearing. The game thread is the only user.
constexpr std::size_t spareDrawingBuffers = 4;

std::vector<std::vector<std::uint32_t>>& SpareDrawingPixels() {
    static std::vector<std::vector<std::uint32_t>> spare;
    return spare;
}

std::vector<std::uint32_t> TakeDrawingPixels(std::size_t count) {
    auto& spare = SpareDrawingPixels();
    std::vector<std::uint32_t> pixels;
    auto chosen = std::find_if(spare.begin(), spare.end(),
                               [count](const auto& buffer) { return buffer.size() == count; });
    if (chosen == spare.end()) {
        chosen = std::max_element(spare.begin(), spare.end(), [](const auto& a, const auto& b) {
            return a.capacity() < b.capacity();
        });
    }
    if (chosen != spare.end()) {
        pixels = std::move(*chosen);
        spare.erase(chosen);
    }
    pixels.resize(count);
    return pixels;
}

void ReleaseDrawingPixels(std::vector<std::uint32_t>&& pixels) {
    auto& spare = SpareDrawingPixels();
    if (pixels.capacity() == 0) {
        return;
    }
    spare.push_back(std::move(pixels));
    if (spare.size() > spareDrawingBuffers) {
        spare.erase(std::min_element(spare.begin(), spare.end(), [](const auto& a, const auto& b) {
            return a.capacity() < b.capacity();
        }));
    }
}

// The window's client top-left corner in its top-level window's client coordinates, as ShownArea
// gives it, without working out the area.
POINT ClientOriginInTopLevel(HWND window) {
    POINT origin{0, 0};
    for (const WindowState* state = WS::State(window); state != nullptr && !WS::IsTopLevel(*state);
         state = WS::State(state->parent)) {
        const POINT offset = ClientOffset(*state);
        origin.x += offset.x;
        origin.y += offset.y;
    }
    return origin;
}

// Row y, pixels [from, to), of a drawing buffer set to what the top-level surface shows under it
// (the window's client area at `origin` there), and to `background` off the surface.
void CopyShownRow(DrawingBuffer& drawing, std::uint32_t background, const PaintSurface& shown,
                  POINT origin, LONG y, LONG from, LONG to) {
    if (from >= to) {
        return;
    }
    std::uint32_t* row = &drawing.pixels[static_cast<std::size_t>(y) * drawing.width];
    const LONG shownY = y + origin.y;
    LONG copyFrom = std::max<LONG>(from, -origin.x);
    LONG copyTo = std::min<LONG>(to, shown.width - origin.x);
    if (shown.pixels == nullptr || shownY < 0 || shownY >= shown.height || copyFrom >= copyTo) {
        copyFrom = copyTo = to;
    }
    std::fill(row + from, row + copyFrom, background);
    if (copyTo > copyFrom) {
        std::memcpy(row + copyFrom, &shown.At(copyFrom + origin.x, shownY),
                    static_cast<std::size_t>(copyTo - copyFrom) * sizeof(std::uint32_t));
    }
    std::fill(row + copyTo, row + to, background);
}

} // namespace

HWND WindowSystem::TopLevelOf(HWND window) {
    for (const WindowState* state = State(window); state != nullptr; state = State(window)) {
        if (IsTopLevel(*state)) {
            return window;
        }
        window = state->parent;
    }
    return 0;
}

Region WindowSystem::ShownArea(HWND window, Extent extent, POINT* clientOrigin) {
    POINT origin{0, 0};
    const WindowState* state = State(window);
    if (state == nullptr) {
        *clientOrigin = origin;
        return Region();
    }
    if (IsTopLevel(*state)) {
        *clientOrigin = origin;
        return ClientBounds(*state);
    }
    origin = ClientOffset(*state);
    Region area = OwnArea(*state, extent);
    bool shown = (state->style & WS_VISIBLE) != 0 && !state->destroying;
    for (const WindowState* parent = State(state->parent); parent != nullptr;
         parent = State(parent->parent)) {
        if (IsTopLevel(*parent)) {
            area = Region::Combine(area, ClientBounds(*parent), RGN_AND);
            break;
        }
        shown = shown && (parent->style & WS_VISIBLE) != 0 && !parent->destroying;
        // The parent's client area within its shape, in its own client coordinates.
        const POINT offset = ClientOffset(*parent);
        Region clip = OwnArea(*parent, Extent::Client);
        clip.Offset(-offset.x, -offset.y);
        area = Region::Combine(area, clip, RGN_AND);
        area.Offset(offset.x, offset.y);
        origin.x += offset.x;
        origin.y += offset.y;
    }
    *clientOrigin = origin;
    return shown ? area : Region();
}

PaintSurface WindowSystem::OpenDrawing(HWND window, const Region& area) {
    WindowState* state = State(window);
    if (state == nullptr) {
        return PaintSurface{};
    }
    if (!state->drawing) {
        auto drawing = std::make_unique<DrawingBuffer>();
        drawing->width = std::max<LONG>(0, state->client.right - state->client.left);
        drawing->height = std::max<LONG>(0, state->client.bottom - state->client.top);
        drawing->pixels = TakeDrawingPixels(static_cast<std::size_t>(drawing->width) *
                                            static_cast<std::size_t>(drawing->height));
        state->drawing = std::move(drawing);
    }
    DrawingBuffer& drawing = *state->drawing;
    ++drawing.users;
    // Pixels outside the window's shape never show either.
    Region inside = Region::FromRect(RECT{0, 0, drawing.width, drawing.height});
    if (state->shape) {
        Region shape = *state->shape;
        shape.Offset(-state->client.left, -state->client.top);
        inside = Region::Combine(inside, shape, RGN_AND);
    }
    const Region added =
        Region::Combine(Region::Combine(area, inside, RGN_AND), drawing.area, RGN_DIFF);
    drawing.area = Region::Combine(drawing.area, added, RGN_OR);
    // Only the pixels of the areas can reach the screen, so only those start as what the
    // top-level window shows there now: the window's own last picture with its parent's and lower
    // siblings' pixels wherever it left them alone, and the window's background where the
    // top-level surface does not reach. A later context that widens the area gets what it adds.
    if (!added.IsEmpty()) {
        const WindowState* topState = State(TopLevelOf(window));
        const PaintSurface shown =
            topState != nullptr && topState->native ? topState->native->Surface() : PaintSurface{};
        const POINT origin = ClientOriginInTopLevel(window);
        for (const RECT& rect : added.Rectangles()) {
            for (LONG y = rect.top; y < rect.bottom; ++y) {
                CopyShownRow(drawing, state->background, shown, origin, y, rect.left, rect.right);
            }
        }
    }
    if (drawing.pixels.empty()) {
        return PaintSurface{};
    }
    return PaintSurface{drawing.pixels.data(), drawing.width, drawing.height, drawing.width};
}

void WindowSystem::CloseDrawing(HWND window) {
    WindowState* state = State(window);
    if (state == nullptr || !state->drawing || --state->drawing->users > 0) {
        return;
    }
    const std::unique_ptr<DrawingBuffer> drawing = std::move(state->drawing);
    POINT origin;
    const Region shown = ShownArea(window, Extent::Client, &origin);
    // The area lies inside the drawing (it was cut to the client area when given), and the
    // window's place is taken as it is now.
    Region target = drawing->area;
    target.Offset(origin.x, origin.y);
    target = Region::Combine(target, shown, RGN_AND);
    Compose(window, target, [&](const PaintSurface& surface, const Region& area) {
        return CopyIntoSurface(surface, area, [&](LONG x, LONG y) {
            return &drawing->pixels[static_cast<std::size_t>(y - origin.y) * drawing->width +
                                    static_cast<std::size_t>(x - origin.x)];
        });
    });
    ReleaseDrawingPixels(std::move(drawing->pixels));
    PresentWhenComposed(TopLevelOf(window));
}

void WindowSystem::PaintFrame(HWND child) {
    WindowState* state = State(child);
    if (state == nullptr || IsTopLevel(*state)) {
        return;
    }
    state->frameInvalid = false;
    if (!HasFrame(*state)) {
        return;
    }
    POINT origin;
    const Region frame = Region::Combine(ShownArea(child, Extent::WholeWindow, &origin),
                                         ShownArea(child, Extent::Client, &origin), RGN_DIFF);
    Compose(child, frame, [](const PaintSurface& surface, const Region& area) {
        return FillSurface(surface, area, nonClientPixel);
    });
}

void WindowSystem::RepaintCovered(HWND child) {
    WindowState* state = State(child);
    if (state == nullptr || IsTopLevel(*state)) {
        return;
    }
    state->frameInvalid = true;
    const Region covered = Region::FromRect(state->rect);
    InvalidateClient(state->parent, &covered, true);
}

void WindowSystem::PresentWhenComposed(HWND topLevel) {
    WindowState* top = State(topLevel);
    if (top == nullptr || !top->native || IsEmptyRect(top->unpresented) ||
        FirstWindowToPaint(topLevel) != 0) {
        return;
    }
    const RECT changed = top->unpresented;
    top->unpresented = RECT{};
    top->native->Present(changed);
}
