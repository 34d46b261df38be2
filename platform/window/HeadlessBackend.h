#pragma once
// The backend without a display: native windows (top-level windows) are records with an
// in-memory client surface, into which the window system composes their children.
// It serves the tests that need no window system (model, protocol and layer tests) and is the
// backend in use until another is installed. Waiting on the real clock sleeps until the next
// timer or a wake-up.

#include "platform/window/HostedChat.h"
#include "platform/window/HostedEdit.h"
#include "platform/window/HostedListView.h"
#include "platform/window/HostedPersonList.h"
#include "platform/window/HostedRichText.h"
#include "platform/window/HostedToolTip.h"
#include "platform/window/HostedWebView.h"
#include "platform/window/Messages.h"
#include "platform/window/WindowBackend.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <vector>

class HeadlessBackend final : public IWindowBackend {
public:
    // What the backend remembers of each native window, for inspection by tests.
    struct NativeRecord {
        RECT window;
        RECT client;
        bool visible = false;
        bool hasShape = false;
        int alpha = 255;
        bool staysOnTop = false;
        HWND owner = 0; // the window whose native window it was made transient for
        std::string title;
        NativeFrame frame;
        HCURSOR cursor = 0;
        int raiseCount = 0;
        int presentCount = 0;
    };

    // What the backend remembers of each hosted control.
    struct HostedRecord {
        HostedKind kind = HostedKind::Edit;
        RECT rect;                       // in the top-level window's window coordinates
        std::optional<Region> shownPart; // control coordinates; none when all of it shows
        bool visible = false;
        bool enabled = true;
        bool focused = false; // has the keyboard
        int raisedAt = 0;     // order of the last Raise, across all controls
    };
    struct HostedRecordHolder {
        virtual ~HostedRecordHolder() = default;
        HostedRecord record;
    };
    // The double of every hosted control: keeps its record.
    template <class Interface> class Hosted : public Interface, public HostedRecordHolder {
    public:
        void SetGeometry(const RECT& inTopLevel) override { record.rect = inTopLevel; }
        void SetShownPart(const Region* part) override {
            record.shownPart = part != nullptr ? std::optional<Region>(*part) : std::nullopt;
        }
        void SetVisible(bool visible) override { record.visible = visible; }
        void SetEnabled(bool enabled) override { record.enabled = enabled; }
        void SetFocused(bool focused) override { record.focused = focused; }
        void Raise() override { record.raisedAt = ++RaiseCounter(); }
    };
    // The headless edit: the text as GBK, a caret, the limit. The user's actions below report what
    // the Qt edit reports: a notification per change, the keys it leaves to the layer. A
    // multi-line edit shows as many lines as lineHeight fits into its height; lines break only at
    // line breaks. When the caret leaves the lines shown it scrolls to it and reports that.
    class Edit final : public Hosted<IHostedEdit> {
    public:
        Edit(HWND window, DWORD style);
        // Clicking into it: the focus report.
        void Click();
        // Typing, character by character at the caret; a character that does not fit within the
        // limit is refused. "\n" is a line break in a multi-line edit and refused in another.
        void Type(std::string_view utf8);
        // An input-method commit: the text at once, cut to the limit at a character boundary.
        void Commit(std::string_view utf8);
        // A key while it has the keyboard: Backspace deletes before the caret, Enter starts a
        // line where the edit wants Enter; Shift, Tab, Escape and another Enter go on to the
        // layer; the edit keeps the other keys.
        void Key(UINT virtualKey, bool down);
        // Scrolling with the scroll bar: the first line shown moves by `lines`, within the text.
        void ScrollBy(int lines);
        std::size_t Caret() const { return m_caret; }
        std::size_t FirstVisibleLine() const { return m_firstLine; }
        static constexpr int lineHeight = 14;

        std::string Text() const override { return m_text; }
        void SetText(const std::string& gbk) override;
        void SetLimit(std::size_t bytes) override { m_limit = bytes; }
        void SetFont(const HostedListFont& font) override { m_font = font; }
        const HostedListFont& Font() const { return m_font; }

    private:
        bool Insert(const std::string& gbk, bool cut);
        // Scrolls so that the caret's line shows; `report` for a scroll the user caused.
        void FollowCaret(bool report);
        std::size_t LineCount() const;
        HWND m_window;
        HostedListFont m_font;
        bool m_multiLine;
        bool m_wantReturn;
        std::string m_text;
        std::size_t m_caret = 0;
        std::size_t m_limit = 30000;
        std::size_t m_firstLine = 0;
    };
    // The headless tooltip box: keeps its text and measures it as a 12-pixel CJK font would, 6
    // pixels a GBK byte, plus 4 pixels of margin and border on each side; 18 pixels high.
    class ToolTip final : public Hosted<IHostedToolTip> {
    public:
        ToolTip() { record.kind = HostedKind::ToolTip; }
        void SetText(const std::string& gbk) override { m_text = gbk; }
        SIZE TextBoxSize() const override;
        const std::string& Text() const { return m_text; }

    private:
        std::string m_text;
    };
    // The headless list view: the table as the user would read it, the font and the border.
    class ListView final : public Hosted<IHostedListView> {
    public:
        explicit ListView(DWORD style) : m_border((style & WS_BORDER) != 0) {}
        bool Border() const { return m_border; }
        const HostedListFont& Font() const { return m_font; }

        int InsertColumn(int index, const std::string& gbk, int format, int width) override {
            return m_table.InsertColumn(index, gbk, format, width);
        }
        int InsertItem(int index, const std::string& gbk) override {
            return m_table.InsertItem(index, gbk);
        }
        bool SetItemText(int item, int subItem, const std::string& gbk) override {
            return m_table.SetItemText(item, subItem, gbk);
        }
        const ListViewTable& Table() const override { return m_table; }
        void SetFont(const HostedListFont& font) override { m_font = font; }

    private:
        bool m_border;
        HostedListFont m_font;
        ListViewTable m_table;
    };
    // The headless chat control: the model as the user would read it. The user's actions below
    // report what the Qt widget reports: one notification per queued action.
    class Chat final : public Hosted<IHostedChat> {
    public:
        explicit Chat(HWND window) : m_window(window) { record.kind = HostedKind::Chat; }
        // Typing into the input at the caret (characters GBK lacks become '?'); what does not
        // fit is refused.
        void Type(std::string_view utf8) { m_model.InsertAtCaret(Utf8ToGbkText(utf8)); }
        void PressEnter();
        // A click on the link of the line of that serial; false when it has none or has gone.
        bool ClickLink(std::uint64_t serial);

        void AppendLine(ChatLine line) override { m_model.Append(std::move(line)); }
        void InsertInputText(const std::string& gbk) override { m_model.InsertAtCaret(gbk); }
        const ChatControlModel& Model() const override { return m_model; }
        std::optional<ChatAction> TakeAction() override { return m_model.TakeAction(); }

    private:
        static std::string Utf8ToGbkText(std::string_view utf8);
        HWND m_window;
        ChatControlModel m_model;
    };
    // The headless rich text: the model as the user would read it, and the font.
    class RichText final : public Hosted<IHostedRichText> {
    public:
        RichText() { record.kind = HostedKind::RichText; }
        RichTextModel& Model() override { return m_model; }
        void ModelChanged() override { ++m_changes; }
        void SetFont(const HostedListFont& font) override { m_font = font; }
        const HostedListFont& Font() const { return m_font; }
        int Changes() const { return m_changes; }

    private:
        RichTextModel m_model;
        HostedListFont m_font;
        int m_changes = 0;
    };
    // The headless person list: the table as the user would read it.
    class PersonList final : public Hosted<IHostedPersonList> {
    public:
        explicit PersonList(HWND window) : m_window(window) {
            record.kind = HostedKind::PersonList;
        }
        // A double-click on the row at that position; false for none.
        bool DoubleClickRow(std::size_t row);
        int RefreshCount() const { return m_refreshes; }

        void AddColumn(const std::string& title, int id) override { m_table.AddColumn(title, id); }
        void ClearColumns() override { m_table.ClearColumns(); }
        void AddRow(const PersonRow& row) override { m_table.AddRow(row); }
        void RemoveRow(std::uint32_t id) override { m_table.RemoveRow(id); }
        void ClearRows() override { m_table.ClearRows(); }
        void SetMe(std::uint32_t id) override { m_table.SetMe(id); }
        void SetColour(int which, std::uint32_t colour) override {
            m_table.SetColour(which, colour);
        }
        void SetImages(std::vector<ListImage> images) override {
            m_table.SetImages(std::move(images));
        }
        void Refresh() override { ++m_refreshes; }
        const PersonListTable& Table() const override { return m_table; }
        std::optional<PersonRow> TakePicked() override;

    private:
        HWND m_window;
        PersonListTable m_table;
        std::deque<PersonRow> m_picked;
        int m_refreshes = 0;
    };
    // The headless web view: keeps every address it was asked to load. The browser's reports are
    // the test's to give, as the user's actions are for the edit.
    class WebView final : public Hosted<IHostedWebView> {
    public:
        explicit WebView(HWND window) : m_window(window) { record.kind = HostedKind::WebView; }
        // The browser finished the page last navigated to: loaded, or failed.
        void FinishLoad(bool loaded);
        // The browser's renderer died.
        void StopEngine();
        const std::vector<std::string>& Navigations() const { return m_navigations; }

        void Navigate(const std::string& gbkAddress) override {
            m_navigations.push_back(gbkAddress);
        }
        std::string Address() const override { return m_address; }

    private:
        HWND m_window;
        std::vector<std::string> m_navigations;
        std::string m_address;
    };
    using HostedFactory = std::function<std::unique_ptr<IHostedControl>(const HostedControlSpec&)>;

    explicit HeadlessBackend(SIZE screen = SIZE{1024, 768});
    void SetScreenSize(SIZE screen) { m_screen = screen; }
    // The record of a live window's native window; nullptr for none.
    const NativeRecord* Record(HWND window) const;
    // The hosted control of a live window; nullptr for none.
    IHostedControl* HostedControl(HWND window) const;
    const HostedRecord* HostedRecordOf(HWND window) const;
    Edit* HostedEdit(HWND window) const { return dynamic_cast<Edit*>(HostedControl(window)); }
    ToolTip* HostedToolTip(HWND window) const {
        return dynamic_cast<ToolTip*>(HostedControl(window));
    }
    ListView* HostedListView(HWND window) const {
        return dynamic_cast<ListView*>(HostedControl(window));
    }
    Chat* HostedChat(HWND window) const { return dynamic_cast<Chat*>(HostedControl(window)); }
    RichText* HostedRichText(HWND window) const {
        return dynamic_cast<RichText*>(HostedControl(window));
    }
    PersonList* HostedPersonList(HWND window) const {
        return dynamic_cast<PersonList*>(HostedControl(window));
    }
    WebView* HostedWebView(HWND window) const {
        return dynamic_cast<WebView*>(HostedControl(window));
    }
    // Adds or replaces the double of a kind.
    void RegisterHostedKind(HostedKind kind, HostedFactory factory);

    std::unique_ptr<INativeWindow> CreateNativeWindow(HWND window, INativeWindow* owner,
                                                      const NativeWindowStyle& style) override;
    std::unique_ptr<IHostedControl> CreateHostedControl(const HostedControlSpec& request,
                                                        INativeWindow& topLevel) override;
    SIZE ScreenSize() const override { return m_screen; }
    void ProcessNativeEvents() override {}
    void WaitForEvents(std::optional<std::uint64_t> wakeAtMs) override;
    void WakeUp() override;

private:
    class Native;
    friend class Native;
    static int& RaiseCounter();
    SIZE m_screen;
    std::vector<std::pair<HWND, Native*>> m_natives;
    std::map<HostedKind, HostedFactory> m_hostedKinds;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};
