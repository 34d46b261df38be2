#include "platform/base/DebugOutput.h"
#include "platform/testing/RecordingDebugOutput.h"
#include "platform/testing/RecordingMessageBoxes.h"
#include "platform/ui/MessageBox.h"

#include <gtest/gtest.h>

TEST(MessageBoxService, RecorderSeesEveryBoxAndAnswersFromItsScript) {
    CRecordingMessageBoxes boxes;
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
    EXPECT_EQ(AfxMessageBox("q", MB_YESNOCANCEL), IDCANCEL);
    EXPECT_EQ(AfxMessageBox("q"), IDOK);
}

TEST(DebugOutputService, TraceLinesAreFormattedAndRecorded) {
    CRecordingDebugOutput output;
    DebugTrace("加载布局：point(%d),value=%d", 611, -2);
    OutputDebugString("plain");
    ASSERT_EQ(output.Lines().size(), 2u);
    EXPECT_EQ(output.Lines()[0], "加载布局：point(611),value=-2");
    EXPECT_EQ(output.Lines()[1], "plain");
}
