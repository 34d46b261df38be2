// The chat view's and the info view's game-message handling fed with random message sequences,
// headless (no Qt), under the real frame and main view. Input: a set-up byte (bit 0 the user
// watches, bit 1 the user has no record, bit 2 four seats), then records of one type byte, two
// length bytes (big-endian, cut to what is left) and that many body bytes. Types 0..7 name the
// messages the two views read; 8 and up make the user type the body into the chat input and
// press Enter. Every message must be released once (the leak check), nothing may read past a
// body, and what the panes show must stay within the controls' rules.
#include "FuzzCheck.h"

#include "model/PlayerManager.h"
#include "model/PlayerRecord.h"
#include "model/SharedWords.h"
#include "model/SingletonGameParas.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "protocol/CommunicationLayer.h"
#include "protocol/MessageTypes.h"
#include "social/BaseChatView.h"
#include "social/BaseGameinfoView.h"
#include "social/SocialPanes.h"
#include "window/MainFrame.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

namespace {

constexpr std::int16_t kTypes[] = {MSG_CHAT,        MSG_USER_ENTER,     MSG_USER_OFFLINE,
                                   MSG_USER_LEAVE,  MSG_ANTI_ADDICTION, MSG_PERSON_ENTER,
                                   MSG_PERSON_LIST, MSG_SCORE};

// Sends nowhere; every chat frame counts.
class CountingHost : public ICommunicationHost {
public:
    bool SendFrame(std::span<const std::uint8_t> frame) override {
        FUZZ_CHECK(frame.size() <= 32 + 449 + 17);
        ++frames;
        return true;
    }
    void DispatchToReceivers(const MessageHeader& header, const std::uint8_t* body) override {
        frame->DispatchToReceivers(header, body);
    }
    HWND KeepAliveWindow() const override { return frame->GetSafeHwnd(); }
    CMainFrame* frame = nullptr;
    int frames = 0;
};

struct Environment {
    Environment() {
        InstallSocialPanes();
        FUZZ_CHECK(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1024, 768},
                                  nullptr, 0));
        host.frame = &frame;
        CCommunicationLayer::SetHost(&host);
    }
    HeadlessWindowHarness harness;
    CRecordingMessageBoxes boxes;
    CMainFrame frame;
    CountingHost host;
};

void Person(std::uint32_t id, std::int16_t status, std::int16_t seat, std::int16_t watchno) {
    PlayerRecord record;
    InitPersonRecord(record);
    record.id = id;
    record.status = status;
    record.seatno = seat;
    record.watchno = watchno;
    std::memset(record.username, 'u', sizeof record.username); // unterminated on purpose
    CSingletonGameParas::getPlayerManager()->AddPerson(record);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Environment* environment = new Environment;
    if (size < 1)
        return 0;
    ResetSharedWords();
    CSingletonGameParas::releasePlayerManager();
    const std::uint8_t setup = data[0];
    LocalMode = 0;
    SeatCount = setup & 4 ? 4 : 2;
    PlayerRole = setup & 1 ? ROLE_WATCHER : ROLE_PLAYER;
    for (std::int16_t seat = 0; seat < SeatCount; ++seat)
        Person(100u + static_cast<std::uint32_t>(seat), ROLE_PLAYER, seat, -1);
    Person(200, ROLE_WATCHER, -1, 0);
    if ((setup & 2) == 0)
        CSingletonGameParas::getPlayerManager()->SetMyId(setup & 1 ? 200 : 100);
    CCommunicationLayer::Instance()->SetConnected(true);

    CMainView& mainView = environment->frame.GetMainView();
    CBaseChatView* chatView = mainView.GetChatView();
    auto* infoView = dynamic_cast<CBaseGameinfoView*>(mainView.GetInfoView());
    FUZZ_CHECK(chatView != nullptr && infoView != nullptr);
    HeadlessBackend& backend = environment->harness.Backend();
    HeadlessBackend::Chat* chat =
        backend.HostedChat(chatView->GetChatImp().GetChatControl()->GetSafeHwnd());
    HeadlessBackend::PersonList* list =
        backend.HostedPersonList(infoView->GetListImp().GetListControl()->GetSafeHwnd());
    FUZZ_CHECK(chat != nullptr && list != nullptr);

    std::size_t at = 1;
    while (at + 3 <= size) {
        const std::uint8_t type = data[at];
        const std::size_t announced = static_cast<std::size_t>(data[at + 1] << 8 | data[at + 2]);
        const std::size_t length = std::min(announced, size - at - 3);
        const std::uint8_t* body = data + at + 3;
        at += 3 + length;
        if (type < std::size(kTypes)) {
            MessageHeader header;
            header.type = kTypes[type];
            header.length = static_cast<std::int32_t>(length);
            environment->frame.DispatchToReceivers(header, length ? body : nullptr);
        } else {
            chat->Type(std::string(reinterpret_cast<const char*>(body), length));
            chat->PressEnter();
        }
        environment->harness.PumpUntilIdle();
        FUZZ_CHECK(chat->Model().Input().size() <= ChatControlModel::MaximumInputBytes);
    }

    FUZZ_CHECK(chat->Model().Lines().size() <= ChatControlModel::MaximumLines);
    for (const ChatLine& line : chat->Model().Lines()) {
        FUZZ_CHECK(line.linkStart <= line.linkEnd && line.linkEnd <= line.text.size());
        for (const char16_t unit : line.text)
            FUZZ_CHECK(unit >= 0x20 && unit != 0x7F);
    }
    std::set<std::uint32_t> ids;
    for (const PersonRow& row : list->Table().Rows()) {
        FUZZ_CHECK(ids.insert(row.id).second);
        FUZZ_CHECK(row.username.size() <= PersonRecordLayout::NameBytes);
    }
    environment->boxes.Clear();
    return 0;
}
