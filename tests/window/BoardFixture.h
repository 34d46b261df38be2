#pragma once
// A table for the board window's tests: the real board pane and board window inside a stand-in
// main view, the real send layer over a host that records what goes out (network mode) or loops
// it back through the main frame's receivers (local mode), a recording sound output, and a board
// that records the windows it would open. The committed skin is the program's skin.

#include "../platform/files/RepositoryModule.h"
#include "app/GameOptions.h"
#include "app/SkinManager.h"
#include "model/ArmyDiagram.h"
#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/PlayerTimeControl.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/base/Clock.h"
#include "platform/files/Module.h"
#include "platform/sound/Sound.h"
#include "protocol/BodyRecords.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/ModelRecordWire.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardImp.h"
#include "window/ArmyBoardWindow.h"
#include "window/MainFrame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// The board with the windows it opens recorded as lines ("notice:TEXT", "hint:TEXT",
// "draw:SEAT:TEXT", "score:GAMESTATE", "leave", "options").
class CRecordingBoardWindow : public CArmyBoardWindow {
public:
    std::vector<std::string> opened;
    std::vector<std::unique_ptr<CWnd>> answerWindows;

protected:
    void ShowNotice(const char* text) override { opened.push_back(std::string("notice:") + text); }
    void ShowHint(const char* text) override { opened.push_back(std::string("hint:") + text); }
    // Each answer "dialog" is a plain window the test may close.
    HWND ShowDrawAnswer(std::int16_t seat, const char* text) override {
        opened.push_back("draw:" + std::to_string(seat) + ":" + text);
        auto window = std::make_unique<CWnd>();
        window->CreateEx(0, "", "", WS_POPUP, 0, 0, 10, 10, HWND{}, 0);
        answerWindows.push_back(std::move(window));
        return answerWindows.back()->GetSafeHwnd();
    }
    void ShowScore(const ScoreRecord& score) override {
        opened.push_back("score:" + std::to_string(GameState) + ":" +
                         std::to_string(score.values[1][0]));
    }
    void ShowLeaveDialog() override { opened.push_back("leave"); }
    void ShowOptions() override { opened.push_back("options"); }
};

// Names the program's waves by their sample counts; a play without a wave is 504's silence.
class RecordingSound : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound> wave) override {
        switch (wave->samples.size()) {
        case 4909:
            played.push_back(501);
            break;
        case 34972:
            played.push_back(502);
            break;
        case 495:
            played.push_back(503);
            break;
        default:
            played.push_back(-1);
        }
        at.push_back(GetClock().NowMs());
    }
    void Stop() override {
        played.push_back(504);
        at.push_back(GetClock().NowMs());
    }
    std::vector<int> TakePlayed() {
        std::vector<int> taken;
        taken.swap(played);
        at.clear();
        return taken;
    }
    std::vector<int> played;
    std::vector<std::uint64_t> at;
};

struct SentMessage {
    std::int16_t type;
    Bytes body;
    bool operator==(const SentMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SentMessage& sent) {
    out << sent.type << " [";
    for (const std::uint8_t byte : sent.body)
        out << ' ' << static_cast<int>(byte);
    return out << " ]";
}

template <class Record> SentMessage Message(std::int16_t type, const Record& record) {
    const auto bytes = PackBody(record);
    return {type, Bytes(bytes.begin(), bytes.end())};
}

// What the main frame is for the send layer: frames go to a recorder, the broadcast to the
// frame's receivers (and, in local play, every looped-back message is noted as sent).
class RecordingHost : public ICommunicationHost {
public:
    explicit RecordingHost(CMainFrame& frame) : m_frame(frame) {}
    bool SendFrame(std::span<const std::uint8_t> frame) override {
        const std::int16_t type = static_cast<std::int16_t>((frame[0] << 8) | frame[1]);
        const std::size_t length = (std::size_t{frame[4]} << 24) | (std::size_t{frame[5]} << 16) |
                                   (std::size_t{frame[6]} << 8) | frame[7];
        // The header's length counts the trailer too.
        EXPECT_EQ(frame.size(), 32 + length);
        sent.push_back({type, Bytes(frame.begin() + 32, frame.end() - 17)});
        return true;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        if (LocalMode != 0)
            sent.push_back({header.type, body ? Bytes(body, body + header.length) : Bytes{}});
        m_frame.DispatchToReceivers(header, body);
    }
    HWND KeepAliveWindow() const override { return 0; }
    std::vector<SentMessage> Take() {
        std::vector<SentMessage> taken;
        taken.swap(sent);
        return taken;
    }
    std::vector<SentMessage> sent;

private:
    CMainFrame& m_frame;
};

// Bodies of the messages the client only receives, written as the server writes them.
inline void PutBigEndian(Bytes& bytes, std::int64_t value, int width) {
    for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> shift));
}
inline Bytes ShowPieceBytes(std::int32_t point, std::int16_t kind, std::int16_t seat) {
    Bytes bytes;
    PutBigEndian(bytes, point, 4);
    PutBigEndian(bytes, kind, 2);
    PutBigEndian(bytes, seat, 2);
    return bytes;
}
// A score whose row 1 (this round's score) holds the value for seat 0.
inline Bytes ScoreBytes(std::int32_t roundScoreOfSeat0) {
    Bytes bytes(112, 0);
    Bytes value;
    PutBigEndian(value, roundScoreOfSeat0, 4);
    std::copy(value.begin(), value.end(), bytes.begin() + 16);
    return bytes;
}
inline const Bytes kDeployStart(10, 0);

inline void UseCommittedSkin() {
    static const bool loaded = [] {
        UseRepositoryModulePath();
        const std::int16_t seats = SeatCount;
        SeatCount = 4;
        GetSkin();
        SeatCount = seats;
        SetModuleFilePath("");
        return true;
    }();
    (void)loaded;
}

// The board's tests, on whichever harness the test gives.
template <class Harness> class BoardTable {
public:
    Harness harness;
    CMainFrame frame;
    RecordingHost host{frame};
    RecordingSound sound;
    CWnd view;
    std::unique_ptr<CArmyBoardImp> pane;

    // With recording set the board records the windows it opens; without, it opens them.
    void Open(std::int16_t seats, std::int16_t localMode, bool recording = true) {
        ResetSharedWords();
        ResetGameOptions();
        InstallModuleResources();
        UseCommittedSkin();
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
        SeatCount = seats;
        LocalMode = localMode;
        SetSoundOutput(&sound);
        CCommunicationLayer::SetHost(&host);
        if (recording)
            CSingletonGameParas::setBoardFactory(
                [] { return std::make_unique<CRecordingBoardWindow>(); });
        else
            InstallBoardWindowFactory();
        ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 738),
                                  nullptr, 0));
        pane = std::make_unique<CArmyBoardImp>();
        ASSERT_TRUE(pane->Create(&view, &view));
        const RECT& rect = GetSkin()->m_rcChessBoard;
        pane->Move(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        frame.AddReceiver(pane->GetHwnd());
        CCommunicationLayer::Instance()->SetConnected(true);
        harness.PumpUntilIdle();
    }
    void Close() {
        pane.reset();
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        CCommunicationLayer::SetHost(nullptr);
        SetSoundOutput(nullptr);
        CSingletonGameParas::setBoardFactory(nullptr);
        ResetSharedWords();
        ResetGameOptions();
        CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
    }

    CRecordingBoardWindow* Board() const {
        return dynamic_cast<CRecordingBoardWindow*>(pane->GetBoard());
    }
    static CArmyDiagram* Diagram() { return CSingletonGameParas::getDiagram(); }
    static CPlayerManager* Players() { return CSingletonGameParas::getPlayerManager(); }

    // A player at the seat; with me set, the user.
    static PlayerRecord* Seat(std::int16_t seat, std::uint32_t id, const char* nickname,
                              bool me = false, std::int16_t status = ROLE_PLAYER) {
        PlayerRecord record;
        InitPersonRecord(record);
        record.id = id;
        record.status = status;
        record.seatno = seat;
        std::snprintf(record.nickname, sizeof record.nickname, "%s", nickname);
        Players()->AddPerson(record);
        if (me)
            Players()->SetMyId(id);
        return Players()->FindById(id);
    }

    // The server's message, broadcast by the main frame and handled.
    void Receive(std::int16_t type, const Bytes& body) {
        MessageHeader header;
        header.type = type;
        header.length = static_cast<std::int32_t>(body.size());
        frame.DispatchToReceivers(header, body.empty() ? nullptr : body.data());
        harness.PumpUntilIdle();
    }
    template <class Record> void Receive(std::int16_t type, const Record& record) {
        const auto bytes = PackBody(record);
        Receive(type, Bytes(bytes.begin(), bytes.end()));
    }

    // The pixel at the centre of an absolute point as the user sees it, in board coordinates.
    POINT PixelOf(int x, int y) const {
        const CArmyBoardWindow* board = pane->GetBoard();
        const CPoint pixel = board->PointToPixel(
            board->ToView(CBasePoint(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y))));
        return POINT{pixel.x, pixel.y};
    }
    void ClickAt(int x, int y) { harness.Click(pane->GetHwnd(), PixelOf(x, y)); }
    void MoveTo(int x, int y) { harness.MouseMove(pane->GetHwnd(), PixelOf(x, y)); }

    static MoveRecord Move(std::int16_t code, std::int16_t seat, std::int16_t result,
                           PointCode from, PointCode to, std::int16_t round = 1) {
        MoveRecord record;
        record.code = code;
        record.seat = seat;
        record.result = result;
        record.from = from;
        record.to = to;
        record.round = round;
        return record;
    }

    // A deployment of the given pieces (absolute points); the other entries name no point.
    static LayoutRecord Layout(std::uint32_t userId, std::int16_t seat,
                               std::initializer_list<std::pair<PointCode, PieceKind>> pieces) {
        LayoutRecord layout;
        layout.userId = static_cast<std::int32_t>(userId);
        layout.seat = seat;
        int i = 0;
        for (const auto& [point, kind] : pieces) {
            layout.point[i] = point;
            layout.kind[i] = kind;
            ++i;
        }
        for (; i < LayoutRecord::PieceCount; ++i) {
            layout.point[i] = 9999;
            layout.kind[i] = 5;
        }
        return layout;
    }
};
