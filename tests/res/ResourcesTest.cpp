/*
 * Checks the program's built-in resources against tables of expected values, reaching them by the
 * same routes as a caller would: bitmaps and menus through CBitmap and CMenu, icons and waves as
 * raw bytes from FindResource, LoadResource and LockResource, strings through LoadString, and
 * dialog templates as plain data. InstallModuleResources comes before the first bitmap or menu is
 * loaded. Most groups also ask for an id that does not exist, to fix what a failed lookup returns.
 */
#include "res/DialogTemplates.h"
#include "res/ModuleResources.h"

#include "platform/gdi/Bitmap.h"
#include "platform/ui/Menu.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace {

// Joins four bytes, lowest first: 44 AC 00 00 in hexadecimal gives 0xAC44, which is 44100. Only
// the top byte needs the cast, because shifting a value of 128 or more by 24 would not fit a
// signed int.
std::uint32_t Little32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct BitmapCase {
    UINT id;
    int width, height;
};

// The even offsets 0 to 22 give twelve ids for each base. Bases 221 and 222 interleave without
// meeting, one taking the odd ids up to 243 and the other the even ids up to 244; 521 and 522 do
// the same up to 544. The single ids that follow start right after, at 245 and 545.
std::vector<BitmapCase> BitmapsTheGameUses() {
    std::vector<BitmapCase> cases;
    // Piece fronts: base by owner plus an even offset by kind; backs; face-down keys.
    for (UINT base : {221u, 222u, 521u, 522u})
        for (UINT offset = 0; offset <= 22; offset += 2)
            cases.push_back({base + offset, 32, 32});
    for (UINT id : {245u, 246u, 545u, 546u, 250u, 251u, 252u, 253u})
        cases.push_back({id, 32, 32});
    for (UINT id : {207u, 208u, 209u, 2027u, 2028u, 2029u})
        cases.push_back({id, 56, 20});
    cases.push_back({220, 30, 24});
    cases.push_back({146, 64, 64});
    cases.push_back({149, 64, 64});
    cases.push_back({2023, 107, 112});
    cases.push_back({2024, 27, 26});
    cases.push_back({2025, 28, 27});
    cases.push_back({2026, 218, 53});
    return cases;
}

TEST(ModuleResources, EveryBitmapIsThereAtItsSize) {
    InstallModuleResources();
    for (const BitmapCase& c : BitmapsTheGameUses()) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.LoadBitmap(c.id)) << c.id;
        BITMAP description{};
        bitmap.GetBitmap(&description);
        EXPECT_EQ(description.bmWidth, c.width) << c.id;
        EXPECT_EQ(description.bmHeight, c.height) << c.id;
    }
    CBitmap missing;
    // A missing id has to make LoadBitmap fail rather than give an empty bitmap.
    EXPECT_FALSE(missing.LoadBitmap(504));
}

TEST(ModuleResources, IconsHoldTheirImages) {
    const struct {
        UINT id;
        int size;
    } icons[] = {{127, 32}, {128, 32}, {203, 24}, {204, 24}, {205, 24},
                 {206, 24}, {207, 24}, {352, 24}, {353, 24}, {354, 24}};
    for (const auto& icon : icons) {
        HRSRC found = FindResource(nullptr, MAKEINTRESOURCE(icon.id), RT_GROUP_ICON);
        ASSERT_NE(found, nullptr) << icon.id;
        const auto* bytes =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
        // An icon file starts with a 6-byte header and a 16-byte entry for each image, so 22 bytes
        // is the least that holds one entry and makes the reads below valid.
        ASSERT_GE(SizeofResource(nullptr, found), 22u);
        EXPECT_EQ(bytes[2], 1) << icon.id; // an icon file
        // Byte 6 is the first byte of the first entry, the image's width.
        EXPECT_EQ(bytes[6], icon.size) << icon.id;
    }
    // Ids are counted separately for each type: 207 is both an icon and a bitmap, while 208 is a
    // bitmap but no icon.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(208), RT_GROUP_ICON), nullptr);
}

TEST(ModuleResources, WavesHaveTheirFormats) {
    const struct {
        const char* name;
        UINT id;
        std::uint32_t rate, bits, dataBytes;
    } waves[] = {{nullptr, 501, 44100, 8, 4909},
                 {nullptr, 502, 44100, 16, 34972},
                 {nullptr, 503, 11025, 8, 495},
                 {"IDW_INVALIDCLICK", 0, 11025, 8, 845}};
    for (const auto& wave : waves) {
        // A wave is looked up by its name if it has one, otherwise by its number.
        HRSRC found =
            FindResource(nullptr, wave.name ? wave.name : MAKEINTRESOURCE(wave.id), "WAVE");
        ASSERT_NE(found, nullptr) << wave.id;
        const auto* bytes =
            static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
        // The 44 bytes are the RIFF header (12), the format chunk (8 + 16) and the head of the
        // data chunk (8). The sizes are exact, with no pad byte after an odd length: 4909 bytes of
        // sound make a resource of 4953. Checking this first also covers the fixed offsets read
        // below.
        ASSERT_EQ(SizeofResource(nullptr, found), 44 + wave.dataBytes);
        EXPECT_EQ(std::memcmp(bytes, "RIFF", 4), 0);
        EXPECT_EQ(bytes[20] | (bytes[21] << 8), 1); // PCM
        EXPECT_EQ(bytes[22] | (bytes[23] << 8), 1); // mono
        EXPECT_EQ(Little32(bytes + 24), wave.rate);
        EXPECT_EQ(bytes[34] | (bytes[35] << 8), static_cast<int>(wave.bits));
        EXPECT_EQ(Little32(bytes + 40), wave.dataBytes);
    }
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(504), "WAVE"), nullptr);
    // Names and types are found whatever their case.
    EXPECT_NE(FindResource(nullptr, "idw_invalidclick", "wave"), nullptr);
    // The number 501 exists as a wave, and asking for it under another type must not find it.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(501), RT_BITMAP), nullptr);
}

TEST(ModuleResources, Strings) {
    const struct {
        UINT id;
        const char* text;
    } strings[] = {{61465, "开始"},     {61455, "认输"},     {61454, "和棋"}, {61461, "加载布局"},
                   {61459, "保存布局"}, {61466, "新建布局"}, {129, "上一步"}, {139, "下一步"}};
    for (const auto& s : strings) {
        char buffer[32];
        EXPECT_EQ(LoadString(nullptr, s.id, buffer, sizeof buffer),
                  static_cast<int>(std::strlen(s.text)));
        EXPECT_STREQ(buffer, s.text);
    }
    // Room for four bytes and the terminator. These characters take two bytes each, so the
    // four-character text is cut after its second one.
    char small[5];
    EXPECT_EQ(LoadString(nullptr, 61461, small, sizeof small), 4); // cut to the buffer
    EXPECT_EQ(std::string(small), std::string("加载"));
    EXPECT_EQ(LoadString(nullptr, 1, small, sizeof small), 0);
    // The buffer still held the text of the call before, so this shows that a missing string
    // clears it.
    EXPECT_STREQ(small, "");
    // Eleven bytes: six letters, two characters of two bytes each and the closing mark.
    EXPECT_EQ(std::string(FindStringResource(127)).substr(0, 11), "Lanvik军旗!");
}

// Sizes here are in dialog units, as the template stores them, so no font or window is needed. The
// ids are compared as a list, which fixes their order and how often IDC_STATIC occurs.
TEST(DialogTemplates, EveryTemplateAndItsControls) {
    const struct {
        UINT id;
        short cx, cy;
        std::vector<int> controls;
    } dialogs[] = {
        {5, 190, 37, {1001}},
        {137, 133, 31, {1001, 1016}},
        {138, 200, 54, {1, 1012}},
        {142, 170, 57, {1, 2, 1001, 1016}},
        {143, 187, 94, {1, 2, 1001, 1016}},
        {144, 119, 39, {1001, 1016}},
        {218, 135, 110, {201}},
        {258, 200, 120, {}},
        {259, 242, 181, {270, 274, 276, 277}},
        {365,
         203,
         146,
         {1, 2, 360, 361, 362, 363, 364, IDC_STATIC, IDC_STATIC, IDC_STATIC, IDC_STATIC, 359}},
    };
    for (const auto& d : dialogs) {
        const DialogTemplate* dialog = FindDialogTemplate(d.id);
        // The pointer is used right below, so a missing template has to end the test here.
        ASSERT_NE(dialog, nullptr) << d.id;
        EXPECT_EQ(dialog->cx, d.cx) << d.id;
        EXPECT_EQ(dialog->cy, d.cy) << d.id;
        EXPECT_TRUE(dialog->style & WS_POPUP) << d.id;
        std::vector<int> ids;
        for (const DialogControl& control : dialog->controls)
            ids.push_back(control.id);
        EXPECT_EQ(ids, d.controls) << d.id;
    }
    EXPECT_EQ(FindDialogTemplate(100), nullptr);
    const DialogTemplate* options = FindDialogTemplate(365);
    EXPECT_STREQ(options->caption, "选项");
    // Index 4 is button 362. WS_GROUP on it starts the group that the radio buttons after it
    // belong to.
    EXPECT_EQ(options->controls[4].style & (BS_AUTORADIOBUTTON | WS_GROUP),
              BS_AUTORADIOBUTTON | WS_GROUP);
    // Index 10 is the last of the four IDC_STATIC controls, which can only be told apart by
    // position.
    EXPECT_STREQ(options->controls[10].text, "单击\"保存到文件夹\"更改或查看棋谱保存的位置");
    EXPECT_EQ(FindDialogTemplate(138)->controls[0].style & WS_VISIBLE, 0u); // hidden OK
}

TEST(MenuTemplates, TheBoardAndPlayerListMenusLoadThroughTheLayer) {
    InstallModuleResources();
    CMenu board;
    ASSERT_TRUE(board.LoadMenu(134));
    // The menu's top level has a single entry, and the commands are in the pop-up below it.
    ASSERT_EQ(board.GetMenuItemCount(), 1u);
    char text[32];
    EXPECT_EQ(board.GetMenuString(0, text, sizeof text, MF_BYPOSITION), 3);
    EXPECT_STREQ(text, "SET");
    CMenu* set = board.GetSubMenu(0);
    ASSERT_NE(set, nullptr);
    const struct {
        UINT id;
        const char* text;
    } commands[] = {{65535, "退出"}, {32770, "设置"}, {32771, "帮助"}, {32769, "音效"}};
    ASSERT_EQ(set->GetMenuItemCount(), std::size(commands));
    for (int position = 0; position < static_cast<int>(std::size(commands)); ++position) {
        // The id 65535 is a plain 16-bit command id here and must come back as such, not widened
        // to -1.
        EXPECT_EQ(set->GetMenuItemID(position), commands[position].id);
        set->GetMenuString(static_cast<UINT>(position), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, commands[position].text);
    }

    CMenu persons;
    ASSERT_TRUE(persons.LoadMenu(139));
    ASSERT_NE(persons.GetSubMenu(0), nullptr) << "the player list's pop-up exists, empty";
    EXPECT_EQ(persons.GetSubMenu(0)->GetMenuItemCount(), 0u);
    CMenu missing;
    // Id 140 has no menu, so loading it must fail, unlike the empty pop-up of 139, which loads.
    EXPECT_FALSE(missing.LoadMenu(140));
}

} // namespace
