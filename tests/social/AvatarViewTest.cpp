// The avatar manager inside the main view: the person directory the view fills when it is made,
// one avatar window per seated player, and the avatar messages reaching the manager through the
// view's game messages.

#include "HallRegistry.h"
#include "TableFixture.h"
#include "TemporaryFolder.h"

#include "app/BaseTool.h"
#include "platform/files/Registry.h"
#include "platform/testing/RecordingProgramStarter.h"
#include "protocol/AvatarShowRecord.h"
#include "protocol/RecordWire.h"
#include "social/AvactBoard.h"
#include "social/AvactManager.h"
#include "social/TableShows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

// Packs one record per pair, back to back and with no count in front, so the number of records has
// to follow from the body's length. A name as long as the field or longer is cut to the field's
// size. The padding adds zero bytes after the last record.
Bytes AvatarBody(std::initializer_list<std::pair<std::uint32_t, const char*>> shows,
                 std::size_t padding = 0) {
    Bytes body;
    for (const auto& [id, name] : shows) {
        AvatarShowRecord record;
        record.personId = id;
        std::memcpy(record.showFile, name, std::min(std::strlen(name), sizeof record.showFile));
        const auto bytes = PackBody(record);
        body.insert(body.end(), bytes.begin(), bytes.end());
    }
    body.resize(body.size() + padding, 0);
    return body;
}

// The user 7 at seat 0 and the players the case seats, a watcher, and an install folder whose
// configuration names the default avatars (every person here is female, sex 0).
class AvatarView : public TableFixture {
protected:
    TemporaryFolder registry;
    TemporaryFolder install;
    // Derived fixtures set this and the flag below before they call the base BeforeFrame, which
    // reads both to choose the seat count and the people; setting them later would change nothing.
    std::int16_t seats = 2;
    bool watching = false;

    void BeforeFrame() override {
        UseHallInstallFolder(registry.Path() + "/registry", install.Path(), {"config"});
        install.Write("config/avatarconfig.ini",
                      "[PUBLIC]\ndefaultavatarfemale=f.gif\ndefaultavatarmale=m.gif\n");
        SeatCount = seats;
        if (watching) {
            // The user watches seat 1, from which the view shows the table.
            AddPerson(7, "a1", "甲", ROLE_WATCHER, 1, 3);
            Players().SetMyId(7);
            // Player 11 takes seat 0, which the user holds in the other cases. Both seats then
            // have a player, and the watching user shares seat 1 with player 8.
            AddPerson(11, "e5", "戊", ROLE_PLAYER, 0, -1);
        } else {
            AddMe();
        }
        AddPerson(8, "b2", "乙", ROLE_PLAYER, 1, -1);
        if (seats == 4) {
            AddPerson(9, "c3", "丙", ROLE_PLAYER, 2, -1);
            AddPerson(10, "d4", "丁", ROLE_PLAYER, 3, -1);
        }
        AddPerson(30, "w", "观", ROLE_WATCHER, -1, 1);
    }
    void TearDown() override {
        TableFixture::TearDown();
        // The setting is not a member, so it would outlive the case. It is changed while the
        // temporary folders still exist, since members are destroyed after TearDown.
        SetRegistryFile("");
    }
    CAvactManager& Avatars() {
        auto* shows = dynamic_cast<CTableShows*>(frame.GetMainView().GetShows());
        EXPECT_NE(shows, nullptr);
        return shows->Avatars();
    }
    // Probes a fixed list of ids in ascending order, so the result can be compared with a sorted
    // list. A window owned by an id outside the list would go unnoticed.
    std::vector<std::uint32_t> WindowOwners() {
        std::vector<std::uint32_t> owners;
        for (std::uint32_t id : {7u, 8u, 9u, 10u, 11u, 30u})
            if (Avatars().FindBoardWindow(id) != 0)
                owners.push_back(id);
        return owners;
    }
    // The expected path is compared as an exact string, so it needs the backslashes the board's
    // entry uses, although the cases write the files with forward slashes.
    std::string Show(const char* name) const { return install.Path() + "\\VorShow\\" + name; }
};

TEST_F(AvatarView, TheDirectoryHoldsTheSeatedPlayersAndEachHasAWindow) {
    CBaseTool& directory = frame.GetMainView().GetDirectory();
    EXPECT_EQ(directory.GetMySelfId(), 7u);
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_TRUE(directory.HasPerson(8));
    EXPECT_FALSE(directory.HasPerson(30));
    EXPECT_EQ(WindowOwners(), (std::vector<std::uint32_t>{7, 8}));
    CAvactBoard* board = Avatars().FindBoard(8);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->GetParent(), &frame.GetMainView());
    // The case writes no f.gif and no VorShow folder: the entry takes the configured female
    // default by name, and the folder is there once the view has been made.
    EXPECT_EQ(board->Entry().showFile, Show("f.gif"));
    EXPECT_TRUE(std::filesystem::is_directory(install.Path() + "/VorShow"));
}

class AvatarViewFourSeats : public AvatarView {
protected:
    void BeforeFrame() override {
        seats = 4;
        AvatarView::BeforeFrame();
    }
};

TEST_F(AvatarViewFourSeats, FourPlayersFourWindows) {
    // Five people are registered here, so a count of four shows that watcher 30 was left out.
    EXPECT_EQ(frame.GetMainView().GetDirectory().Persons().size(), 4u);
    EXPECT_EQ(WindowOwners(), (std::vector<std::uint32_t>{7, 8, 9, 10}));
}

class AvatarViewWatching : public AvatarView {
protected:
    void BeforeFrame() override {
        watching = true;
        AvatarView::BeforeFrame();
    }
};

TEST_F(AvatarViewWatching, AWatchingUserHasNoWindowThePlayersHave) {
    EXPECT_FALSE(frame.GetMainView().GetDirectory().HasPerson(7));
    EXPECT_EQ(WindowOwners(), (std::vector<std::uint32_t>{8, 11}));
}

TEST_F(AvatarView, BothAvatarMessagesReachTheManagerOnTheirRealLength) {
    install.Write("VorShow/x.gif", "GIF89a");
    install.Write("VorShow/y.gif", "GIF89a");
    // The ten extra bytes must not spoil the two whole records before them. Person 30 is a
    // watcher, so his record makes no entry.
    Receive(MSG_AVATAR_DATA, AvatarBody({{8, "x.gif"}, {30, "x.gif"}}, 10));
    EXPECT_EQ(Avatars().FindBoard(8)->Entry().showFile, Show("x.gif"));
    EXPECT_EQ(Avatars().FindEntry(30), nullptr);
    // The name with a parent folder in it is not taken over: player 8 goes back to the default
    // f.gif instead of keeping x.gif from the first message.
    Receive(MSG_AVATAR_DATA_2, AvatarBody({{7, "y.gif"}, {8, "..\\y.gif"}}));
    EXPECT_EQ(Avatars().FindBoard(7)->Entry().showFile, Show("y.gif"));
    EXPECT_EQ(Avatars().FindBoard(8)->Entry().showFile, Show("f.gif"));
    EXPECT_TRUE(boxes.Texts().empty());
    // 65 records, and a body of 33000 bytes, whose length read as 16 signed bits is negative.
    std::vector<std::pair<std::uint32_t, const char*>> many(65, {8, "x.gif"});
    Bytes over;
    for (const auto& show : many) {
        // An initializer list cannot be built from a vector, so the 65 records are packed one by
        // one and joined.
        const Bytes one = AvatarBody({show});
        over.insert(over.end(), one.begin(), one.end());
    }
    Receive(MSG_AVATAR_DATA, over);
    Receive(MSG_AVATAR_DATA_2, Bytes(33000, 0));
    EXPECT_EQ(boxes.Texts(),
              (std::vector<std::string>{"形象秀数据发送错误！", "形象秀数据发送错误！"}));
    // Had the oversized message been applied even in part, player 8 would show x.gif again. Each
    // of the two rejected bodies gives one message box and leaves the entries as they were.
    EXPECT_EQ(Avatars().FindBoard(8)->Entry().showFile, Show("f.gif"));
}

TEST_F(AvatarView, AnActionAimedAtAPlayerPlaysOverHisAvatarWindow) {
    std::filesystem::create_directories(install.Path() + "/VorMagicAction");
    install.Write("config/actionconfig.ini", "[PUBLIC]\ntypecount=1\n[TYPE0]\nitemcount=1\n"
                                             "item0swf=kiss.swf\nitem0ID=101\n");
    install.Write("VorMagicAction/kiss.swf", "swf");
    install.Write("VorFlashShow.exe", "");
    // The catalogue is read when the view is made: a second view reads this one.
    frame.DestroyWindow();
    harness.PumpUntilIdle();
    CMainFrame second;
    ASSERT_TRUE(second.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1024, 768},
                                nullptr, 0));
    harness.PumpUntilIdle();
    auto* shows = dynamic_cast<CTableShows*>(second.GetMainView().GetShows());
    ASSERT_NE(shows, nullptr);
    // It is handed to nobody: while it exists, program starts are recorded in it, so the empty
    // VorFlashShow.exe is enough.
    CRecordingProgramStarter starter;
    ActionRequest request;
    request.serial = 3;
    request.actionId = 101;
    request.senderId = 7;
    request.receiverId = 8;
    shows->OnActionRequest(request);
    harness.PumpUntilIdle();
    const HWND avatar = shows->Avatars().FindBoardWindow(8);
    ASSERT_EQ(starter.Started().size(), 1u);
    // The window handle stands in the argument between "#" and "##", which ties the animation to
    // the receiver's window. Searching with both marks keeps a longer number that merely contains
    // the handle from matching.
    EXPECT_NE(starter.Started()[0][1].find("#" + std::to_string(avatar) + "##"), std::string::npos)
        << starter.Started()[0][1];
    EXPECT_TRUE(shows->Avatars().FindBoard(8)->IsBig());
    EXPECT_FALSE(shows->Avatars().FindBoard(7)->IsBig());
    // This frame is local to the case, so it is taken down here; the fixture holds the first one.
    second.DestroyWindow();
}

} // namespace
