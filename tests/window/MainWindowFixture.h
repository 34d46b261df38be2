#pragma once
// The game window on a window test harness, for the frame's and the view's tests: the repository's
// skin, options in a temporary folder, a table of players, the sends seen at the send layer's host
// seam (framed sends and local loop-backs alike), the texts the labels draw as the text renderer
// is asked to draw them, and pictures decoded as plain squares.

#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/PlayerManager.h"
#include "model/PlayerTimeControl.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/files/Module.h"
#include "platform/gdi/PaintBackend.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/window/Application.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageRev.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardWindow.h"
#include "window/MainFrame.h"

#include "../platform/files/RepositoryModule.h"
#include "../platform/files/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

struct SentMessage {
    std::int16_t type;
    std::vector<std::uint8_t> body; // wire form
    bool operator==(const SentMessage&) const = default;
};

inline void PrintTo(const SentMessage& message, std::ostream* out) {
    *out << message.type << " [";
    for (std::uint8_t byte : message.body)
        *out << ' ' << int(byte);
    *out << " ]";
}

template <class Record> std::vector<std::uint8_t> WireOf(const Record& record) {
    const auto bytes = PackBody(record);
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// The send layer's host: framed messages are taken apart again, looped-back ones kept as given.
class RecordingHost final : public ICommunicationHost {
public:
    bool SendFrame(std::span<const std::uint8_t> frame) override {
        // The 32-byte header, the body, the 17-byte trailer.
        const auto type = static_cast<std::int16_t>((frame[0] << 8) | frame[1]);
        sent.push_back({type, std::vector<std::uint8_t>(frame.begin() + 32, frame.end() - 17)});
        return true;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        sent.push_back({header.type, std::vector<std::uint8_t>(body, body + header.length)});
    }
    HWND KeepAliveWindow() const override { return 0; }
    std::vector<SentMessage> sent;
};

// Records every line of text drawn, with its place and colour; draws nothing.
class RecordingText final : public TextRenderer {
public:
    struct Line {
        std::u16string text;
        int x, y;
        COLORREF colour;
    };
    SIZE MeasureLine(const FontDescription&, std::u16string_view line) override {
        return SIZE{static_cast<LONG>(8 * line.size()), 12};
    }
    void DrawLine(PixelSurface&, const RECT&, const FontDescription&, std::u16string_view line,
                  int x, int y, COLORREF colour) override {
        lines.push_back({std::u16string(line), x, y, colour});
    }
    bool Has(std::u16string_view text) const {
        for (const Line& line : lines)
            if (line.text == text)
                return true;
        return false;
    }
    std::vector<Line> lines;
};

// Every picture decodes as an opaque square of this side.
class SquareDecoder final : public ImageDecoder {
public:
    static constexpr int side = 30;
    bool Decode(const std::uint8_t*, std::size_t size, DecodedImage& image) override {
        if (size == 0)
            return false;
        PixelSurface frame(side, side, PixelFormat::Alpha);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                frame.At(x, y) = 0xFF123456;
        image.frames.push_back(frame);
        return true;
    }
};

// On the headless harness (MainWindowTest) or on a Qt one (tests/window/QtDriver.h).
template <class Harness> class MainWindowTestOn : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedWords();
        ResetGameOptions();
        CSingletonGameParas::releasePlayerManager();
        CPlayerTimeControl::ReleaseInstance();
        CCommunicationLayer::ReleaseInstance();
        SetTextRenderer(&m_text);
        SetImageDecoder(&m_decoder);
        InstallBoardWindowFactory();
        // The dialog templates and the dialogs' bitmaps.
        InstallModuleResources();
        // The skin is the repository's, loaded once for the process; the options live in a
        // folder of the test's own.
        static const bool skinLoaded = [] {
            UseRepositoryModulePath();
            return GetSkin() != nullptr;
        }();
        ASSERT_TRUE(skinLoaded);
        SetModuleFilePath(m_folder.WindowsPath() + "junqi");
    }
    void TearDown() override {
        m_frame.reset();
        m_app.m_pMainWnd = nullptr;
        CCommunicationLayer::SetHost(nullptr);
        SetImageDecoder(nullptr);
        SetTextRenderer(nullptr);
        SetModuleFilePath("");
        ResetSharedWords();
        ResetGameOptions();
    }

    static CPlayerManager& Players() { return *CSingletonGameParas::getPlayerManager(); }
    static void AddPlayer(std::uint32_t id, std::int16_t seat, const char* nickname,
                          const char* userName, std::int16_t status = ROLE_PLAYER,
                          std::int16_t watchNumber = -1) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        record.seatno = seat;
        record.watchno = watchNumber;
        record.status = status;
        CopyName(record.nickname, nickname, std::strlen(nickname));
        CopyName(record.username, userName, std::strlen(userName));
        Players().AddPerson(record);
    }
    // The local table of a start by hand: four placeholder players, the user at seat 0.
    static void SeatFour() {
        SeatCount = 4;
        AddPlayer(10, 0, "红方", "name1");
        AddPlayer(3, 1, "绿方", "name3");
        AddPlayer(1, 2, "蓝方", "name2");
        AddPlayer(14, 3, "紫方", "name4");
        Players().SetMyId(10);
        Players().SetTurnSeat(0);
    }
    // Network play: sends are framed and reach the host's SendFrame.
    static void GoOnline() {
        LocalMode = 0;
        SequencesReceived = 1;
        CCommunicationLayer::Instance()->SetConnected(true);
    }

    void OpenWindow() {
        m_frame = std::make_unique<CMainFrame>();
        m_app.m_pMainWnd = m_frame.get();
        ASSERT_TRUE(m_frame->LoadFrame("Lanvik军旗!"));
        m_frame->ActivateFrame();
        CCommunicationLayer::SetHost(&m_host);
        m_harness.PumpUntilIdle();
    }
    CMainView& View() { return m_frame->GetMainView(); }
    bool WindowOpen() const { return m_frame && IsWindow(m_frame->GetSafeHwnd()); }

    // A message as the connection code hands it on, posted to the view alone; the probe keeps a
    // second share, so the count shows whether the view released its own once.
    std::int32_t PostToView(std::int16_t type, const std::vector<std::uint8_t>& body) {
        MessageHeader header;
        InitMessageHeader(header);
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        auto* message = new CMessageRev(header, body.empty() ? nullptr : body.data());
        message->SetRefCount(2);
        View().PostMessage(WM_GAMEMSG, reinterpret_cast<WPARAM>(message));
        m_harness.PumpUntilIdle();
        const std::int32_t left = message->RefCount();
        message->Release();
        return left;
    }

    TemporaryFolder m_folder;
    Harness m_harness;
    CWinApp m_app;
    RecordingHost m_host;
    RecordingText m_text;
    SquareDecoder m_decoder;
    CRecordingMessageBoxes m_boxes;
    std::unique_ptr<CMainFrame> m_frame;
};

using MainWindowTest = MainWindowTestOn<HeadlessWindowHarness>;
