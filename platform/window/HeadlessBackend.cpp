/*
 * Plays the desktop in memory: native windows are pixel arrays with a record of the calls made on
 * them, and hosted controls are driven by calls such as Type or DoubleClickRow in place of user
 * input. A native window lists itself with the backend, where Record finds it, and controls report
 * what happened through notifications on their HWND. Waiting and waking share one flag under a
 * mutex. GetWindowBackend falls back to this backend when none is installed.
 */
#include "platform/window/HeadlessBackend.h"

#include "platform/base/Clock.h"
#include "platform/base/Gbk.h"
#include "platform/window/Input.h"
#include "platform/window/WindowSystem.h"

#include <algorithm>

// Enters itself in the backend's m_natives when made and leaves it when destroyed, so the backend
// must outlive it, and a record obtained from Record is valid only as long as the native window.
class HeadlessBackend::Native final : public INativeWindow {
public:
    Native(HeadlessBackend& backend, HWND window) : m_backend(backend), m_window(window) {
        m_backend.m_natives.push_back({window, this});
    }
    ~Native() override {
        auto& natives = m_backend.m_natives;
        natives.erase(std::remove_if(natives.begin(), natives.end(),
                                     [this](const auto& entry) { return entry.second == this; }),
                      natives.end());
    }
    void SetGeometry(const RECT& window, const RECT& client) override {
        record.window = window;
        record.client = client;
        const int width = std::max<LONG>(0, client.right - client.left);
        const int height = std::max<LONG>(0, client.bottom - client.top);
        // A move alone keeps the picture. A new size discards it and starts from the background:
        // going from 100 x 50 to 100 x 60 gives 6000 fresh pixels.
        if (width != m_width || height != m_height) {
            m_width = width;
            m_height = height;
            m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                            defaultBackgroundPixel);
        }
    }
    void SetVisible(bool visible) override { record.visible = visible; }
    void SetShape(const Region* shape) override { record.hasShape = shape != nullptr; }
    void SetOpacity(int alpha) override { record.alpha = alpha; }
    void SetStaysOnTop(bool onTop) override { record.staysOnTop = onTop; }
    void Raise() override { ++record.raiseCount; }
    void SetTitle(const std::string& utf8) override { record.title = utf8; }
    void SetFrame(const NativeFrame& frame) override { record.frame = frame; }
    void SetCursorShape(HCURSOR cursor) override { record.cursor = cursor; }
    void Activate() override {}
    PaintSurface Surface() override {
        // A window without area gives null pixels, which composing code tests for before it draws.
        // Rows lie back to back, so the last value is the width again.
        return PaintSurface{m_pixels.empty() ? nullptr : m_pixels.data(), m_width, m_height,
                            m_width};
    }
    void Present(const RECT&) override { ++record.presentCount; }
    HWND Window() const { return m_window; }

    NativeRecord record;

private:
    HeadlessBackend& m_backend;
    HWND m_window;
    std::vector<std::uint32_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

HeadlessBackend::HeadlessBackend(SIZE screen) : m_screen(screen) {
    // These are the defaults; RegisterHostedKind replaces the entry of a kind, and a kind without
    // an entry makes CreateHostedControl return nullptr.
    m_hostedKinds[HostedKind::Edit] = [](const HostedControlSpec& request) {
        return std::make_unique<Edit>(request.window, request.style);
    };
    m_hostedKinds[HostedKind::ToolTip] = [](const HostedControlSpec&) {
        return std::make_unique<ToolTip>();
    };
    m_hostedKinds[HostedKind::ListView] = [](const HostedControlSpec& request) {
        return std::make_unique<ListView>(request.style);
    };
    m_hostedKinds[HostedKind::Chat] = [](const HostedControlSpec& request) {
        return std::make_unique<Chat>(request.window);
    };
    m_hostedKinds[HostedKind::PersonList] = [](const HostedControlSpec& request) {
        return std::make_unique<PersonList>(request.window);
    };
    m_hostedKinds[HostedKind::WebView] = [](const HostedControlSpec& request) {
        return std::make_unique<WebView>(request.window);
    };
    m_hostedKinds[HostedKind::RichText] = [](const HostedControlSpec&) {
        return std::make_unique<RichText>();
    };
}

std::string HeadlessBackend::Chat::Utf8ToGbkText(std::string_view utf8) {
    return Utf8ToGbk(utf8);
}

void HeadlessBackend::Chat::PressEnter() {
    // Submit comes before the report, so whoever handles the action finds the model already
    // updated.
    m_model.Submit();
    ReportHostedNotification(m_window, HostedChatAction);
}

bool HeadlessBackend::Chat::ClickLink(std::uint64_t serial) {
    if (!m_model.ClickLink(serial)) {
        return false;
    }
    ReportHostedNotification(m_window, HostedChatAction);
    return true;
}

bool HeadlessBackend::PersonList::DoubleClickRow(std::size_t row) {
    if (row >= m_table.Rows().size()) {
        return false;
    }
    // Queued before the report, so the handler can take it at once. Two double clicks before the
    // first TakePicked are both kept and come out in order.
    m_picked.push_back(m_table.Rows()[row]);
    ReportHostedNotification(m_window, HostedPersonPicked);
    return true;
}

std::optional<PersonRow> HeadlessBackend::PersonList::TakePicked() {
    if (m_picked.empty()) {
        return std::nullopt;
    }
    PersonRow row = std::move(m_picked.front());
    m_picked.pop_front();
    return row;
}

void HeadlessBackend::WebView::FinishLoad(bool loaded) {
    // The address follows the latest navigation even when the load is reported as failed; without
    // a navigation it is empty.
    m_address = m_navigations.empty() ? std::string() : m_navigations.back();
    ReportHostedNotification(m_window, loaded ? HostedPageLoaded : HostedPageFailed);
}

void HeadlessBackend::WebView::StopEngine() {
    ReportHostedNotification(m_window, HostedEngineStopped);
}

SIZE HeadlessBackend::ToolTip::TextBoxSize() const {
    // Width grows by 6 per unit of text length: a length of 5 gives 6 * 5 + 8 = 38. The height
    // stays 18 even for text with line breaks.
    return SIZE{6 * static_cast<LONG>(m_text.size()) + 8, 18};
}

int& HeadlessBackend::RaiseCounter() {
    static int counter = 0;
    return counter;
}

IHostedControl* HeadlessBackend::HostedControl(HWND window) const {
    const WindowState* state = WindowSystem::State(window);
    return state != nullptr ? state->hosted.get() : nullptr;
}

const HeadlessBackend::HostedRecord* HeadlessBackend::HostedRecordOf(HWND window) const {
    // The cast gives nullptr both for a window without a hosted control and for a registered
    // control that keeps no record.
    auto* holder = dynamic_cast<HostedRecordHolder*>(HostedControl(window));
    return holder != nullptr ? &holder->record : nullptr;
}

void HeadlessBackend::RegisterHostedKind(HostedKind kind, HostedFactory factory) {
    m_hostedKinds[kind] = std::move(factory);
}

std::unique_ptr<IHostedControl>
HeadlessBackend::CreateHostedControl(const HostedControlSpec& request, INativeWindow&) {
    const auto it = m_hostedKinds.find(request.kind);
    return it != m_hostedKinds.end() ? it->second(request) : nullptr;
}

// ---- the headless edit

namespace {

// The start of the character that ends just before `position`.
std::size_t PreviousCharacter(const std::string& gbk, std::size_t position) {
    // Walks from the front because GBK cannot be read backwards: a trail byte may have a lead
    // byte's value. For one ASCII letter and a two-byte character, position 3 visits 0 and then 1,
    // and returns 1. Position 0 returns 0.
    std::size_t start = 0;
    for (std::size_t at = 0; at < position;) {
        start = at;
        at += IsGbkLeadByte(static_cast<unsigned char>(gbk[at])) && at + 1 < gbk.size() ? 2 : 1;
    }
    return start;
}

std::string EditText(std::string_view utf8, bool multiLine) {
    // Brings line breaks to the edit's form: "a\r\nb" stays as it is in a multi-line edit and
    // becomes "ab" in a single-line one. Carriage returns are dropped first, so a pair does not
    // turn into two breaks.
    std::string text;
    for (const char c : utf8) {
        if (c == '\n') {
            if (multiLine) {
                text += "\r\n";
            }
        } else if (c != '\r') {
            text += c;
        }
    }
    return Utf8ToGbk(text);
}

} // namespace

HeadlessBackend::Edit::Edit(HWND window, DWORD style)
    : m_window(window), m_multiLine((style & ES_MULTILINE) != 0),
      m_wantReturn((style & ES_MULTILINE) != 0 && (style & ES_WANTRETURN) != 0) {}

void HeadlessBackend::Edit::SetText(const std::string& gbk) {
    // Text set here is not measured against m_limit, and neither the change nor the scrolling is
    // reported, unlike text that comes in through Insert.
    m_text = gbk;
    m_caret = m_text.size();
    FollowCaret(false);
}

std::size_t HeadlessBackend::Edit::LineCount() const {
    std::size_t lines = 1;
    for (std::size_t at = m_text.find("\r\n"); at != std::string::npos;
         at = m_text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

void HeadlessBackend::Edit::FollowCaret(bool report) {
    if (!m_multiLine) {
        return;
    }
    std::size_t caretLine = 0;
    for (std::size_t at = m_text.find("\r\n"); at != std::string::npos && at < m_caret;
         at = m_text.find("\r\n", at + 2)) {
        ++caretLine;
    }
    // At least one line counts as shown, even when the control is lower than a line or has no
    // height yet.
    const std::size_t shown = static_cast<std::size_t>(
        std::max<LONG>(1, (record.rect.bottom - record.rect.top) / lineHeight));
    std::size_t first = m_firstLine;
    if (caretLine < first) {
        first = caretLine;
    } else if (caretLine >= first + shown) {
        first = caretLine - shown + 1;
    }
    if (first != m_firstLine) {
        m_firstLine = first;
        if (report) {
            ReportHostedNotification(m_window, HostedScrolled);
        }
    }
}

void HeadlessBackend::Edit::ScrollBy(int lines) {
    if (!m_multiLine) {
        return;
    }
    const long last = static_cast<long>(LineCount()) - 1;
    // The last line may be scrolled up to the top, so 10 lines allow 0 to 9. The caret stays where
    // it is and may leave the view until the next edit brings it back through FollowCaret.
    const long first = std::clamp(static_cast<long>(m_firstLine) + lines, 0L, last);
    if (static_cast<std::size_t>(first) != m_firstLine) {
        m_firstLine = static_cast<std::size_t>(first);
        ReportHostedNotification(m_window, HostedScrolled);
    }
}

bool HeadlessBackend::Edit::Insert(const std::string& gbk, bool cut) {
    // Text from SetText may already be longer than the limit; the test keeps the unsigned
    // subtraction from wrapping to a huge room.
    const std::size_t room = m_limit > m_text.size() ? m_limit - m_text.size() : 0;
    std::size_t length = gbk.size();
    if (length > room) {
        // A typed character goes in whole or not at all, while committed text is shortened to the
        // whole characters that fit. If nothing is left to insert, no change is reported.
        if (!cut) {
            return false;
        }
        length = GbkWholeCharacterPrefix(gbk, room);
    }
    if (length == 0) {
        return false;
    }
    m_text.insert(m_caret, gbk, 0, length);
    m_caret += length;
    // The text and caret are final before this report, but the first shown line is not: a scroll
    // report follows from FollowCaret if the view has to move.
    ReportHostedNotification(m_window, HostedTextChanged);
    FollowCaret(true);
    return true;
}

void HeadlessBackend::Edit::Click() {
    ReportHostedFocus(m_window);
}

void HeadlessBackend::Edit::Type(std::string_view utf8) {
    // One character at a time, as keys arrive.
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[at]);
        // The length of a UTF-8 character is read from its first byte. If the text ends inside a
        // character, substr gives what is there and the loop ends.
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string_view character = utf8.substr(at, length);
        at += length;
        if (character == "\n" && !m_multiLine) {
            continue;
        }
        Insert(EditText(character, m_multiLine), false);
    }
}

void HeadlessBackend::Edit::Commit(std::string_view utf8) {
    Insert(EditText(utf8, m_multiLine), true);
}

void HeadlessBackend::Edit::Key(UINT virtualKey, bool down) {
    if (virtualKey == VK_BACK) {
        if (down && m_caret > 0) {
            const std::size_t start = PreviousCharacter(m_text, m_caret);
            // A line break goes as one.
            const std::size_t from = m_text.compare(start, 2, "\r\n") != 0 && start > 0 &&
                                             m_text[start] == '\n' && m_text[start - 1] == '\r'
                                         ? start - 1
                                         : start;
            // With "ab\r\n" and the caret at 4, the previous character starts at 3, the '\n'; the
            // start moves back to 2 and both bytes go, so no lone '\r' is left behind.
            m_text.erase(from, m_caret - from);
            m_caret = from;
            ReportHostedNotification(m_window, HostedTextChanged);
            FollowCaret(true);
        }
        return;
    }
    // An edit that wants Return keeps both press and release to itself; in other edits the key is
    // passed on below. The break needs room for both its bytes, since Insert is told not to cut.
    if (virtualKey == VK_RETURN && m_wantReturn) {
        if (down) {
            Insert("\r\n", false);
        }
        return;
    }
    // As the Qt edit: the layer sees Shift (for Shift+Tab) and the keys it routes; the edit
    // keeps the caret keys and the rest.
    if (virtualKey == VK_SHIFT || virtualKey == VK_TAB || virtualKey == VK_ESCAPE ||
        virtualKey == VK_RETURN) {
        ReportKeyInput(virtualKey, down, false);
    }
}

const HeadlessBackend::NativeRecord* HeadlessBackend::Record(HWND window) const {
    for (const auto& [hwnd, native] : m_natives) {
        if (hwnd == window) {
            return &native->record;
        }
    }
    return nullptr;
}

std::unique_ptr<INativeWindow> HeadlessBackend::CreateNativeWindow(HWND window,
                                                                   INativeWindow* owner,
                                                                   const NativeWindowStyle& style) {
    auto native = std::make_unique<Native>(*this, window);
    native->record.staysOnTop = style.staysOnTop;
    // No owner, or one that is not a Native of this backend's kind, leaves the recorded owner at
    // its default.
    if (const auto* ownerNative = dynamic_cast<const Native*>(owner)) {
        native->record.owner = ownerNative->Window();
    }
    return native;
}

void HeadlessBackend::WaitForEvents(std::optional<std::uint64_t> wakeAtMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A wake-up sent before the wait began is used up here without sleeping. Several such wake-ups
    // count as one.
    if (m_woken) {
        m_woken = false;
        return;
    }
    if (wakeAtMs) {
        const std::uint64_t now = GetClock().NowMs();
        // A time already past waits 0 ms instead of wrapping below zero; at 1000, a wake time of
        // 1250 waits 250 ms.
        const auto wait = std::chrono::milliseconds(*wakeAtMs > now ? *wakeAtMs - now : 0);
        m_wake.wait_for(lock, wait, [this] { return m_woken; });
    } else {
        m_wake.wait(lock, [this] { return m_woken; });
    }
    m_woken = false;
}

void HeadlessBackend::WakeUp() {
    {
        // Setting the flag under the mutex keeps a wake-up from falling between the waiter's test
        // of the flag and its sleep, where it would be lost.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_wake.notify_all();
}

namespace {
IWindowBackend* g_backend = nullptr;
} // namespace

void InstallWindowBackend(IWindowBackend* backend) {
    // The pointer is not owned, so the backend must live as long as it is installed; nullptr
    // brings the headless one back.
    g_backend = backend;
}

IWindowBackend& GetWindowBackend() {
    if (g_backend == nullptr) {
        // Made at the first call that needs it and kept from then on, so its windows and
        // registered kinds carry over between uses.
        static HeadlessBackend headless;
        return headless;
    }
    return *g_backend;
}
