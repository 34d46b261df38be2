// The web view on QtWebEngine, offscreen: pages served by Python's HTTP server on 127.0.0.1 from a
// temporary folder. The engine runs in real time, so every wait is bounded by a watchdog.

#include "platform/gdi/WindowDC.h"
#include "platform/qt/testing/QtWindowHarness.h"
#include "platform/qt/web/QtHostedWebView.h"
#include "platform/qt/window/QtWindowBackend.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/ui/HtmlView.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The engine's own code deletes some of its objects through a base of another size, which the
// address sanitizer would stop the process for; only that check is off here, every other one
// stays, and the engine's leaks are suppressed by the test's leak suppressions.
extern "C" const char* __asan_default_options() {
    return "new_delete_type_mismatch=0";
}

namespace {

constexpr int kWatchdogMs = 60000;
constexpr UINT kViewId = 12234;
constexpr DWORD kViewStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
const CRect kViewPlace(40, 30, 340, 230);

// "python3 -m http.server" on a free port of 127.0.0.1, serving a folder; its request log (one
// line per request, the query included) goes to a file.
class PageServer {
public:
    PageServer(const std::string& folder, const std::string& logPath) {
        int out[2];
        if (::pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> arguments = {"python3",     "-u",          "-m",
                                              "http.server", "0",           "--bind",
                                              "127.0.0.1",   "--directory", folder};
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        if (::posix_spawnp(&m_child, "python3", &actions, nullptr, argv.data(), environ) != 0) {
            m_child = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Kept open while the server runs: a server whose output goes nowhere dies writing it.
        m_output = out[0];
        m_port = ReadPort(m_output);
    }
    ~PageServer() {
        if (m_child > 0) {
            ::kill(m_child, SIGTERM);
            ::waitpid(m_child, nullptr, 0);
        }
        ::close(m_output);
    }
    int Port() const { return m_port; }

private:
    // The server's first line: "Serving HTTP on 127.0.0.1 port <port> (...) ...", read whole.
    static int ReadPort(int descriptor) {
        std::string line;
        QElapsedTimer watchdog;
        watchdog.start();
        while (line.find('\n') == std::string::npos && watchdog.elapsed() < kWatchdogMs) {
            pollfd ready{descriptor, POLLIN, 0};
            if (::poll(&ready, 1, 1000) <= 0) {
                continue;
            }
            char c;
            if (::read(descriptor, &c, 1) != 1) {
                break;
            }
            line += c;
        }
        const std::size_t at = line.find(" port ");
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + 6);
    }

    pid_t m_child = -1;
    int m_output = -1;
    int m_port = 0;
};

// A file of /proc whole; empty when the process went away meanwhile.
std::string ReadProcFile(const std::string& path) {
    std::string bytes;
    const int descriptor = ::open(path.c_str(), O_RDONLY);
    if (descriptor < 0) {
        return bytes;
    }
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(descriptor, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(descriptor);
    return bytes;
}

pid_t ParentOf(pid_t process) {
    const std::string status = ReadProcFile("/proc/" + std::to_string(process) + "/status");
    const std::size_t at = status.find("\nPPid:");
    return at == std::string::npos ? 0 : std::atoi(status.c_str() + at + 6);
}

bool IsEngineProcess(pid_t process) {
    return ReadProcFile("/proc/" + std::to_string(process) + "/cmdline")
               .find("QtWebEngineProcess") != std::string::npos;
}

// The engine's renderers: its helper processes that descend from this process through another
// helper (the zygote forks them and they keep its command line). The zygote itself is left
// alone: the browser side treats its loss as fatal, a renderer's as the page's end.
std::vector<pid_t> EngineProcesses() {
    std::vector<pid_t> renderers;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t renderer = std::atoi(name.c_str());
        if (!IsEngineProcess(renderer) || !IsEngineProcess(ParentOf(renderer))) {
            continue;
        }
        for (pid_t at = ParentOf(renderer); at > 1; at = ParentOf(at)) {
            if (at == ::getpid()) {
                renderers.push_back(renderer);
                break;
            }
        }
    }
    return renderers;
}

// A parent that paints itself one colour, so what the view's area shows can be told apart.
class Backdrop : public CWnd {
protected:
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnPaint() override {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(200, 30, 160));
    }
};

class QtHtmlViewTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Tests render in software: there is no GPU to count on.
        std::string flags = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                ? std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")
                                : "";
        if (flags.find("--disable-gpu") == std::string::npos) {
            ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --disable-gpu").c_str(), 1);
        }
    }
    void SetUp() override {
        RegisterQtWebView(harness.Backend());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0));
        ASSERT_TRUE(view.Create(nullptr, nullptr, kViewStyle, CRect(0, 0, 0, 0), &parent, kViewId));
        view.MoveWindow(kViewPlace);
    }
    QWidget* EngineWidget() const { return QtWindowBackend::HostedWidgetOf(view.GetSafeHwnd()); }
    // Runs Qt's loop and the layer's until `done` holds or the watchdog expires.
    bool RunUntil(const std::function<bool()>& done) {
        QElapsedTimer watchdog;
        watchdog.start();
        while (!done()) {
            if (watchdog.elapsed() > kWatchdogMs) {
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            harness.PumpUntilIdle();
        }
        return true;
    }
    bool HasLine(const std::string& part) const {
        for (const std::string& line : output.Lines()) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::string Trace() const {
        std::string all = "debug output:";
        for (const std::string& line : output.Lines()) {
            all += "\n  " + line;
        }
        return all;
    }
    QRgb PixelAt(int x, int y) const { return harness.Grab(parent.GetSafeHwnd()).pixel(x, y); }

    QtWindowHarness harness;
    CRecordingDebugOutput output;
    Backdrop parent;
    CHtmlView view;
};

TEST_F(QtHtmlViewTest, EngineLoadsTheServedPageAfterTheWindowsFirstPaint) {
    TemporaryFolder site;
    TemporaryFolder logs;
    site.Write("adv.html", "<html><body style='margin:0;background:#00ff00'>advert</body></html>");
    PageServer server(site.Path(), logs.Path() + "/server.log");
    ASSERT_GT(server.Port(), 0) << "the page server did not start";
    const std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) +
                                "/adv.html?type=3&subtype=-1&roomid=7";

    // Asked to load before the window was ever painted: the engine is not made yet.
    view.Navigate(address.c_str());
    harness.PumpUntilIdle();
    EXPECT_EQ(EngineWidget(), nullptr);

    parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return HasLine("loaded"); })) << Trace();
    EXPECT_TRUE(HasLine("loaded \"" + address + "\""));
    EXPECT_NE(logs.Read("server.log").find("GET /adv.html?type=3&subtype=-1&roomid=7 "),
              std::string::npos)
        << logs.Read("server.log");

    QWidget* engine = EngineWidget();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->geometry(),
              QRect(kViewPlace.left, kViewPlace.top, kViewPlace.Width(), kViewPlace.Height()));
    EXPECT_TRUE(engine->isVisible());
    // The page's green shows over the view; the backdrop beside it.
    const QPoint inside(kViewPlace.left + 20, kViewPlace.top + 100);
    EXPECT_TRUE(RunUntil([&] { return PixelAt(inside.x(), inside.y()) == qRgb(0, 255, 0); }))
        << std::hex << PixelAt(inside.x(), inside.y()) << "\n"
        << Trace();
    EXPECT_EQ(PixelAt(10, 10), qRgb(200, 30, 160));

    // Moving the view takes the browser along.
    view.MoveWindow(CRect(100, 200, 300, 300));
    harness.PumpUntilIdle();
    EXPECT_EQ(engine->geometry(), QRect(100, 200, 200, 100));
}

TEST_F(QtHtmlViewTest, WithoutTheEngineHelperThePaneStaysEmpty) {
    TemporaryFolder nowhere;
    ::setenv("QTWEBENGINE_PROCESS_PATH", (nowhere.Path() + "/QtWebEngineProcess").c_str(), 1);
    view.Navigate("http://127.0.0.1:9/never.html");
    parent.ShowWindow(SW_SHOW);
    ASSERT_TRUE(RunUntil([&] { return HasLine("stopped"); }));
    ::unsetenv("QTWEBENGINE_PROCESS_PATH");
    EXPECT_EQ(EngineWidget(), nullptr);
    // The view is complete and shows the layer's painting only.
    EXPECT_TRUE(view.IsWindowVisible());
    CRect client;
    view.GetClientRect(&client);
    EXPECT_EQ(client.Size(), kViewPlace.Size());
    EXPECT_EQ(output.Lines().size(), 1u);
}

TEST_F(QtHtmlViewTest, RendererThatDiesLeavesThePaneEmpty) {
    TemporaryFolder site;
    TemporaryFolder logs;
    site.Write("adv.html", "<html><body style='background:#00ff00'>advert</body></html>");
    PageServer server(site.Path(), logs.Path() + "/server.log");
    ASSERT_GT(server.Port(), 0) << "the page server did not start";
    view.Navigate(("http://127.0.0.1:" + std::to_string(server.Port()) + "/adv.html").c_str());
    parent.ShowWindow(SW_SHOW);
    const QPoint inside(kViewPlace.left + 20, kViewPlace.top + 100);
    ASSERT_TRUE(RunUntil([&] { return PixelAt(inside.x(), inside.y()) == qRgb(0, 255, 0); }))
        << std::hex << PixelAt(inside.x(), inside.y()) << "\n"
        << Trace() << "\n"
        << logs.Read("server.log");
    const std::vector<pid_t> renderers = EngineProcesses();
    ASSERT_FALSE(renderers.empty());
    for (const pid_t process : renderers) {
        ::kill(process, SIGKILL);
    }
    ASSERT_TRUE(RunUntil([&] { return HasLine("stopped") && EngineWidget() == nullptr; }));
    // The page is gone from the pane, and the window goes on.
    EXPECT_TRUE(RunUntil([&] { return PixelAt(inside.x(), inside.y()) != qRgb(0, 255, 0); }));
    view.MoveWindow(CRect(50, 50, 250, 150));
    harness.PumpUntilIdle();
    EXPECT_TRUE(view.IsWindowVisible());
}

} // namespace
