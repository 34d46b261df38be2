/*
 * Checks the replaceable services behind message boxes, debug output, file dialogs and folder
 * browsing, along with the two string helpers for file dialogs. A test creates a recording or
 * scripted double, which takes over the service without a further call, then uses the ordinary
 * Win32 or MFC style functions and reads back what the double saw. Answers are used up in the
 * order they were scripted. With no service in place, a question gets its negative answer and a
 * dialog counts as cancelled. The helper tests are tables of inputs and results that need no
 * service.
 */
#include "platform/base/DebugOutput.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/testing/ScriptedFileDialogs.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/FolderBrowser.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

#include <ostream>

// googletest calls this to print an entry when a comparison fails. It finds the function by
// argument-dependent lookup, so it has to stay in the namespace of the type.
void PrintTo(const FileFilterEntry& entry, std::ostream* out) {
    *out << "{" << entry.label << ":";
    for (const std::string& pattern : entry.patterns)
        *out << " " << pattern;
    *out << "}";
}

TEST(MessageBoxService, RecorderSeesEveryBoxAndAnswersFromItsScript) {
    CRecordingMessageBoxes boxes;
    // Only the first box has a scripted answer; the second falls back to IDOK.
    boxes.Script({IDNO});
    EXPECT_EQ(AfxMessageBox("保存成功", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBox(7, "text", "caption", MB_OK | MB_ICONINFORMATION), IDOK);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, "保存成功");
    EXPECT_EQ(boxes.Boxes()[0].type, MB_YESNO);
    EXPECT_EQ(boxes.Boxes()[1].owner, 7u);
    EXPECT_EQ(boxes.Boxes()[1].caption, "caption");
}

TEST(MessageBoxService, DefaultNeverConfirms) {
    // Without a window system or a recorder, a question is answered with its negative button.
    SetMessageBoxService(nullptr);
    EXPECT_EQ(AfxMessageBox("q", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("q", MB_OKCANCEL), IDCANCEL);
    // With both No and Cancel on offer, Cancel is the answer.
    EXPECT_EQ(AfxMessageBox("q", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("q"), IDOK);
}

TEST(DebugOutputService, TraceLinesAreFormattedAndRecorded) {
    CRecordingDebugOutput output;
    // The arguments are filled in before the line is recorded, while OutputDebugString passes its
    // text on as it is.
    DebugTrace("加载布局：point(%d),value=%d", 611, -2);
    OutputDebugString("plain");
    ASSERT_EQ(output.Lines().size(), 2u);
    EXPECT_EQ(output.Lines()[0], "加载布局：point(611),value=-2");
    EXPECT_EQ(output.Lines()[1], "plain");
}

TEST(FileDialogFilter, LabelsAndPatternsSplitAtBarsAndSemicolons) {
    using Entries = std::vector<FileFilterEntry>;
    // Fields alternate between label and pattern list. "Pictures|*.bmp;*.png;|Record|*.jqr" gives
    // two entries: the semicolon after *.png adds no empty pattern, and the closing "||" may be
    // missing. A label without patterns gives no entry.
    const struct {
        const char* filter;
        Entries expected;
    } cases[] = {
        {"布局文件 (*.jqrd)|*.jqrd|所有文件 (*.*)|*.*||",
         Entries{{"布局文件 (*.jqrd)", {"*.jqrd"}}, {"所有文件 (*.*)", {"*.*"}}}},
        {"Pictures|*.bmp;*.png;|Record|*.jqr",
         Entries{{"Pictures", {"*.bmp", "*.png"}}, {"Record", {"*.jqr"}}}},
        {"Lonely label||ignored|*.x", Entries{}}, // "||" ends the filter
        {"A|*.a;;|B|;",
         Entries{{"A", {"*.a"}}}}, // a pattern list of separators only drops its label
        {"Only a label", Entries{}},
        {"", Entries{}},
        // 0xD2 0x7C is one GBK character whose trail byte is the bar.
        {"\xD2\x7C|*.a||", Entries{{"\xD2\x7C", {"*.a"}}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFileFilter(c.filter), c.expected) << c.filter;
    }
}

TEST(FileDialogFilter, TheDefaultExtensionGoesOnlyOnANameWithoutOne) {
    // An extension already there is kept even if it differs from the default, as with .txt. An
    // empty extension adds no dot, and an empty path stays empty.
    const struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C:\\棋谱\\开局", "jqrd", "C:\\棋谱\\开局.jqrd"},
        {"C:\\棋谱\\开局.jqrd", "jqrd", "C:\\棋谱\\开局.jqrd"},
        {"C:\\棋谱\\开局.txt", "jqrd", "C:\\棋谱\\开局.txt"},
        {"C:\\a.b\\name", "jqr", "C:\\a.b\\name.jqr"},       // a dot in a folder does not count
        {"\\data\\\x8B\x5C", "jqr", "\\data\\\x8B\x5C.jqr"}, // trail byte 0x5C is no separator
        {"name", "", "name"},
        {"", "jqrd", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithDefaultExtension(c.path, c.extension), c.expected) << c.path;
    }
}

TEST(FileDialogService, ASaveDialogAppendsItsExtensionAndAnOpenDialogTakesThePathAsChosen) {
    // The four DoModal calls below use up the script in order: two paths, then nullopt for a
    // cancel, then an empty script, which cancels too.
    CScriptedFileDialogs dialogs;
    dialogs.Script("C:\\棋谱\\我的布局");
    dialogs.Script("C:\\棋谱\\README");
    dialogs.Script(std::nullopt);
    CFileDialog save(FALSE, "jqrd", "*.jqrd", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "布局文件 (*.jqrd)|*.jqrd||");
    save.SetInitialFolder("C:\\棋谱\\");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(save.GetPathName(), "C:\\棋谱\\我的布局.jqrd");
    CFileDialog open(TRUE, "jqrd", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    ASSERT_EQ(open.DoModal(), IDOK);
    // The open dialog has the default extension "jqrd" as well, yet the chosen name stays without
    // one.
    EXPECT_EQ(open.GetPathName(), "C:\\棋谱\\README");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    // A cancel clears the path left by the previous run of the same dialog object.
    EXPECT_EQ(open.GetPathName(), "");
    EXPECT_EQ(open.DoModal(), IDCANCEL) << "unscripted";

    // Cancelled and unscripted runs are recorded too, hence four.
    ASSERT_EQ(dialogs.Requests().size(), 4u);
    const FileDialogRequest& first = dialogs.Requests()[0];
    EXPECT_FALSE(first.open);
    EXPECT_EQ(first.initialFolder, "C:\\棋谱\\");
    EXPECT_EQ(first.flags, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(dialogs.Requests()[1].open);
    EXPECT_EQ(dialogs.Requests()[1].initialFolder, "");
}

TEST(FileDialogService, WithoutAServiceEveryDialogAndBrowseIsCancelled) {
    // This holds only if the doubles of earlier tests gave up both services when they were
    // destroyed.
    ASSERT_EQ(GetFileDialogService(), nullptr);
    ASSERT_EQ(GetFolderBrowserService(), nullptr);
    CFileDialog dialog(TRUE);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Starts with a text in it, so that a cancelled browse that wrote to it would show.
    std::string folder = "kept";
    EXPECT_FALSE(BrowseForFolder(0, "棋谱保存位置", "C:\\", folder));
    EXPECT_EQ(folder, "kept");
}

TEST(FolderBrowserService, TheScriptedBrowserSeesTitleOwnerAndStartFolder) {
    // The same double answers folder browsing, with separate calls for scripting folders and for
    // reading their requests.
    CScriptedFileDialogs dialogs;
    dialogs.ScriptFolder("D:\\棋谱");
    dialogs.ScriptFolder(std::nullopt);
    std::string folder;
    ASSERT_TRUE(BrowseForFolder(9, "棋谱保存位置", "C:\\游戏\\经典布局\\", folder));
    EXPECT_EQ(folder, "D:\\棋谱");
    EXPECT_FALSE(BrowseForFolder(9, "棋谱保存位置", nullptr, folder));
    EXPECT_EQ(folder, "D:\\棋谱") << "a cancel leaves the folder as it was";
    ASSERT_EQ(dialogs.FolderRequests().size(), 2u);
    EXPECT_EQ(dialogs.FolderRequests()[0].owner, 9u);
    EXPECT_EQ(dialogs.FolderRequests()[0].title, "棋谱保存位置");
    EXPECT_EQ(dialogs.FolderRequests()[0].startFolder, "C:\\游戏\\经典布局\\");
    // The null start folder of the second call is recorded as an empty string.
    EXPECT_EQ(dialogs.FolderRequests()[1].startFolder, "");
}
