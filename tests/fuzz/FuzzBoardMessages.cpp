// The board window's game-message dispatcher fed with random message sequences, headless (no
// Qt), over the real send layer. Input: a set-up byte (bit 0 local play, bit 1 watcher, bit 2
// two seats, bit 3 pieces shown) and a byte choosing the user's seat, then records of one type
// byte, one length byte and that many body bytes. Types 0..15 name the game messages; 16 and up
// are a mouse click (left or right) or move at the pixel the first two body bytes give. Every
// message must be released once (the leak check), and nothing may read past a body. The notices
// and hints the board opens are real windows of the layer.
#include "FuzzCheck.h"

#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/ResumeManager.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/sound/Sound.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedMenus.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "protocol/ReceiverList.h"
#include "res/ModuleResources.h"
#include "window/ArmyBoardImp.h"
#include "window/ArmyBoardWindow.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::int16_t kTypes[] = {
    MSG_NEW_ROUND,   MSG_NEW_ROUND_ACK, MSG_DEPLOY_START, MSG_LAYOUT,
    MSG_AGREE,       MSG_PLAY_START,    MSG_MOVE,         MSG_DRAW_OFFER,
    MSG_DRAW_ANSWER, MSG_SHOW_PIECE,    MSG_GAME_END,     MSG_TIMEOUT_OUT,
    MSG_SCORE,       MSG_CATCHUP_BEGIN, MSG_CATCHUP_END,  MSG_RESUME_GAME};

class SilentSound : public ISoundOutput {
public:
    void Play(std::shared_ptr<const WaveSound>) override {}
    void Stop() override {}
};

class LoopHost : public ICommunicationHost {
public:
    bool SendFrame(std::span<const std::uint8_t>) override { return true; }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        receivers->DispatchToReceivers(header, body);
    }
    HWND KeepAliveWindow() const override { return 0; }
    ReceiverList* receivers = nullptr;
};

struct Environment {
    Environment() {
        InstallModuleResources();
        SetSoundOutput(&sound);
        CCommunicationLayer::SetHost(&host);
        InstallBoardWindowFactory();
    }
    HeadlessWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CScriptedMenus menus;
    SilentSound sound;
    LoopHost host;
};

void Seat(std::int16_t seat, std::uint32_t id, bool me) {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = id;
    record.status = ROLE_PLAYER;
    record.seatno = seat;
    std::memset(record.nickname, 'n', sizeof record.nickname); // unterminated on purpose
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
    if (me)
        CSingletonGameParas::getPlayerManager()->SetMyId(id);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Environment* environment = new Environment;
    if (size < 2)
        return 0;
    ResetSharedWords();
    CResumeManager::Instance()->LayoutState = LAYOUT_NONE;
    const std::uint8_t setup = data[0];
    LocalMode = setup & 1 ? 1 : 0;
    PlayerRole = setup & 2 ? ROLE_WATCHER : ROLE_PLAYER;
    SeatCount = setup & 4 ? 2 : 4;
    HiddenPieces = setup & 8 ? 0 : -1;
    for (std::int16_t seat = 0; seat < SeatCount; ++seat)
        Seat(seat, 100u + static_cast<std::uint32_t>(seat), seat == data[1] % SeatCount);

    CWnd view;
    FUZZ_CHECK(view.CreateEx(0, nullptr, "view", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 738),
                             nullptr, 0));
    {
        ReceiverList receivers;
        environment->host.receivers = &receivers;
        CArmyBoardImp pane;
        FUZZ_CHECK(pane.Create(&view, &view));
        pane.Move(6, 36, 680, 600);
        receivers.AddReceiver(pane.GetHwnd());
        CCommunicationLayer::Instance()->SetConnected(true);

        std::size_t at = 2;
        while (at + 2 <= size) {
            const std::uint8_t type = data[at];
            const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
            const std::uint8_t* body = data + at + 2;
            at += 2 + length;
            if (type < std::size(kTypes)) {
                MessageHeader header;
                header.type = kTypes[type];
                header.length = static_cast<std::int32_t>(length);
                receivers.DispatchToReceivers(header, length ? body : nullptr);
            } else if (length >= 2) {
                const POINT pixel{body[0] * 3, body[1] * 3};
                switch (type % 4) {
                case 0:
                    environment->harness.Click(pane.GetHwnd(), pixel);
                    break;
                case 1:
                    environment->harness.MouseMove(pane.GetHwnd(), pixel);
                    break;
                case 2:
                    environment->harness.Click(pane.GetHwnd(), pixel, MouseButton::Right);
                    break;
                default:
                    environment->harness.Advance(250);
                    break;
                }
            }
            environment->harness.PumpUntilIdle();
            FUZZ_CHECK(PendingMoves >= 0);
        }
        environment->host.receivers = nullptr;
    }
    view.DestroyWindow();
    // The notices and hints the input opened close by themselves: let their time pass, so
    // nothing is left for the next input.
    environment->harness.Advance(21000);
    // What stays open until answered (the score window, a draw question) goes with its window.
    for (int left = 0; left < 64; ++left) {
        CWnd* window = CWnd::FindWindow(nullptr, nullptr);
        if (window == nullptr || !window->DestroyWindow())
            break;
    }
    environment->boxes.Clear();
    return 0;
}
