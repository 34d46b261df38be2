// The rich edit control on the headless backend: its positions, lines and pictures, and the
// model both backends draw. Literals are GBK.

#include "platform/ui/RichEditCtrl.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/testing/HeadlessWindowHarness.h"
#include "platform/ui/Edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The runs as a line of text: pictures as "[P<width>x<height>:<value>]", breaks as "|".
std::string Describe(const RichTextModel& model) {
    // Every break run becomes one bar, so the result shows how many breaks the model made but not
    // which bytes they came from.
    std::string described;
    for (const RichTextRun& run : model.Runs()) {
        switch (run.kind) {
        case RichTextRun::Kind::Text:
            described += run.text;
            break;
        case RichTextRun::Kind::Break:
            described += '|';
            break;
        case RichTextRun::Kind::Picture:
            described += "[P" + std::to_string(run.picture->width) + "x" +
                         std::to_string(run.picture->height) + ":" +
                         std::to_string(run.picture->userValue) + "]";
            break;
        }
    }
    return described;
}

TEST(RichTextModelTest, ReplacingTheSelectionCountsCharactersBreaksAndPictures) {
    struct Case {
        const char* name;
        // Entry i is selected just before text i goes in, so a case needs at least as many
        // selections as texts.
        std::vector<std::pair<long, long>> selections; // before each text, in order
        std::vector<std::string> texts;
        std::string runs;
        std::size_t length;
        int lines;
    };
    // Length counts one for a character, a break or a picture, whatever its bytes. "a\r\nb\rc\nd"
    // is four letters and three breaks, so 7, and three breaks make 4 lines. In "abcd" the
    // selection 1 to 3 covers b and c, which leaves "aXd"; 3 to 1 covers the same two. Positions
    // 40 and 50 in "ab" both become 2, so "c" is appended.
    const Case cases[] = {
        {"plain", {{0, 0}}, {"abc"}, "abc", 3, 1},
        {"each break kind is one break", {{0, 0}}, {"a\r\nb\rc\nd"}, "a|b|c|d", 7, 4},
        {"a CR LF split over two pieces is two breaks",
         {{0, 0}, {-1, -1}},
         {"a\r", "\r\n"},
         "a||",
         3,
         3},
        {"a double-byte character is one", {{0, 0}}, {"棋子"}, "棋子", 2, 1},
        {"a lead byte at the very end is dropped", {{0, 0}}, {"a\xc6"}, "a", 1, 1},
        {"a selection is replaced", {{0, 0}, {1, 3}}, {"abcd", "X"}, "aXd", 3, 1},
        {"an end of -1 reaches the end", {{0, 0}, {1, -1}}, {"abcd", ""}, "a", 1, 1},
        {"positions beyond the text are kept within it",
         {{0, 0}, {40, 50}},
         {"ab", "c"},
         "abc",
         3,
         1},
        {"ends given backwards", {{0, 0}, {3, 1}}, {"abcd", "-"}, "a-d", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RichTextModel model;
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            model.SetSelection(c.selections[i].first, c.selections[i].second);
            model.ReplaceSelection(c.texts[i]);
        }
        EXPECT_EQ(Describe(model), c.runs);
        EXPECT_EQ(model.Length(), c.length);
        EXPECT_EQ(model.LineCount(), c.lines);
        EXPECT_EQ(model.SelectionStart(), model.SelectionEnd()) << "the caret follows the text";
    }
}

TEST(RichTextModelTest, LinesAndTheirLengths) {
    RichTextModel model;
    // The positions are a 0, b 1, break 2, break 3, the two Chinese characters 4 and 5, c 6 and
    // the picture 7, so the end is 8. The lines therefore start at 0, 3 and 4, and their lengths
    // 2, 0 and 4 leave out the breaks.
    model.ReplaceSelection("ab\r\n\r\n棋子c");
    RichTextPicture picture{2, 1, {0xFF000000u, 0xFFFFFFFFu}, 7};
    ASSERT_TRUE(model.InsertPicture(picture));
    // In the plain text the picture is a single space and a break is CR LF.
    EXPECT_EQ(model.Text(), "ab\r\n\r\n棋子c ");
    EXPECT_EQ(model.LineCount(), 3);
    const long starts[] = {0, 3, 4};
    const long lengths[] = {2, 0, 4};
    for (int line = 0; line < 3; ++line) {
        EXPECT_EQ(model.LineIndex(line), starts[line]) << line;
        EXPECT_EQ(model.LineLength(starts[line]), lengths[line]) << line;
    }
    EXPECT_EQ(model.LineIndex(3), -1);
    EXPECT_EQ(model.LineLength(2), 2) << "the break belongs to the line it ends";
    EXPECT_EQ(model.LineLength(8), 4) << "the end of the text is on the last line";
    // Position 8, the end, is still valid; 9 is the first one past it.
    EXPECT_EQ(model.LineLength(9), -1);
}

TEST(RichTextModelTest, AnInvalidPictureChangesNothing) {
    RichTextModel model;
    model.ReplaceSelection("ab");
    model.SetSelection(0, 1);
    EXPECT_FALSE(model.InsertPicture(RichTextPicture{}));
    // A 2 by 2 picture needs four pixels and this one brings a single pixel. The refusal has to
    // come before the selection is touched, or the selected "a" would be lost.
    EXPECT_FALSE(model.InsertPicture(RichTextPicture{2, 2, {0xFF000000u}, 0}));
    EXPECT_EQ(Describe(model), "ab");
    EXPECT_EQ(model.SelectionStart(), 0u);
    EXPECT_EQ(model.SelectionEnd(), 1u);
}

class RichEditCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 300), nullptr, 0));
        ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | ES_MULTILINE |
                                    ES_AUTOVSCROLL | ES_READONLY,
                                CRect(10, 20, 210, 120), &parent, 201));
        harness.PumpUntilIdle();
    }
    HeadlessBackend::RichText& Double() {
        HeadlessBackend::RichText* hosted = harness.Backend().HostedRichText(edit.GetSafeHwnd());
        EXPECT_NE(hosted, nullptr);
        return *hosted;
    }

    HeadlessWindowHarness harness;
    CWnd parent;
    CRichEditCtrl edit;
};

TEST_F(RichEditCtrlTest, TheWin32OperationsEditTheShownText) {
    EXPECT_TRUE(Double().Model().IsReadOnly()) << "ES_READONLY";
    // Taken before the edit, so that the later check needs only an increase and not an exact
    // number of notifications.
    const int changes = Double().Changes();
    // Selecting 0 to -1 covers the whole text, so the next call replaces all of it. The read-only
    // style set at creation does not stop edits made by the program.
    edit.SetSel(0, -1);
    edit.ReplaceSel("第1回合\r\nab");
    EXPECT_GT(Double().Changes(), changes) << "each edit is shown";
    EXPECT_EQ(edit.GetLineCount(), 2);
    // Four characters and one break come before the second line, so it starts at 5; its two
    // letters put the caret at 7.
    EXPECT_EQ(edit.LineIndex(1), 5);
    EXPECT_EQ(edit.LineLength(edit.LineIndex(1)), 2);
    EXPECT_EQ(edit.LineIndex(), 5) << "the caret's line";
    long start = -1;
    long end = -1;
    edit.GetSel(start, end);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 7);

    char text[64] = {};
    // Here bytes count, not positions: three double-byte characters and a digit are 7, CR LF is 2
    // and "ab" is 2, which makes 11.
    EXPECT_EQ(edit.GetWindowText(text, sizeof text), 11);
    EXPECT_STREQ(text, "第1回合\r\nab");
    EXPECT_EQ(edit.GetTextLength(), 11);
    char small[4] = {};
    // One of the four bytes goes to the terminator. The three left hold the first double-byte
    // character and the digit.
    EXPECT_EQ(edit.GetWindowText(small, sizeof small), 3);
    EXPECT_STREQ(small, "第1");

    EXPECT_TRUE(edit.SetReadOnly(FALSE));
    EXPECT_FALSE(Double().Model().IsReadOnly());
    // The model and the window style both carry the read-only state and must change together.
    EXPECT_EQ(edit.GetStyle() & ES_READONLY, 0u);
    edit.SetReadOnly(TRUE);
    EXPECT_NE(edit.GetStyle() & ES_READONLY, 0u);
}

TEST_F(RichEditCtrlTest, APictureIsACopyOfTheBitmapWithItsValue) {
    HBITMAP bitmap = CreateColourBitmap(3, 2);
    ASSERT_NE(bitmap, nullptr);
    bitmap->surface->At(0, 0) = 0xFF102030u;
    bitmap->surface->At(2, 1) = 0xFFA0B0C0u;
    edit.ReplaceSel("a");
    EXPECT_TRUE(edit.InsertPicture(bitmap, 42));
    // The bitmap stays the caller's: changing or deleting it leaves the picture as it was.
    bitmap->surface->At(0, 0) = 0xFFFFFFFFu;
    DeleteObject(bitmap);
    const std::vector<RichTextRun> runs = Double().Model().Runs();
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[1].kind, RichTextRun::Kind::Picture);
    const RichTextPicture& picture = *runs[1].picture;
    EXPECT_EQ(picture.width, 3);
    EXPECT_EQ(picture.height, 2);
    EXPECT_EQ(picture.userValue, 42u);
    EXPECT_EQ(picture.pixels[0], 0xFF102030u);
    // Pixels are stored row by row, so column 2 of row 1 in a picture 3 wide is at 1 * 3 + 2 = 5.
    EXPECT_EQ(picture.pixels[5], 0xFFA0B0C0u);
    // A pixel that was not written is opaque black.
    EXPECT_EQ(picture.pixels[1], 0xFF000000u);
    // The letter and the picture count one each.
    EXPECT_EQ(edit.GetTextLength(), 2);
}

TEST_F(RichEditCtrlTest, NoPictureForANullOrEmptyBitmap) {
    edit.ReplaceSel("ab");
    EXPECT_FALSE(edit.InsertPicture(nullptr, 1));
    // A bitmap handle is a pointer to this object type, so a local object can be passed as one.
    GdiBitmapObject empty; // no pixels at all
    EXPECT_FALSE(edit.InsertPicture(&empty, 1));
    EXPECT_EQ(Describe(Double().Model()), "ab");
}

TEST_F(RichEditCtrlTest, TheDialogFontReachesTheControl) {
    CFont font;
    ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "宋体"));
    edit.SetFont(&font);
    // The fields are face, height, width and weight. The negative height, which in GDI means
    // character height and not cell height, arrives with its sign.
    EXPECT_EQ(Double().Font(), (HostedListFont{"宋体", -13, 0, 400}));
}

TEST_F(RichEditCtrlTest, TheLinkSettingsAreKept) {
    // The call returns the mask it replaces, and a new control starts with 0.
    EXPECT_EQ(edit.SetEventMask(ENM_LINK), 0u);
    EXPECT_EQ(edit.GetEventMask(), ENM_LINK);
    edit.SetAutoURLDetect(TRUE);
    EXPECT_TRUE(edit.GetAutoURLDetect());
}

} // namespace
