// The animated and still image holders over real GIF files: frames, delays on the layer's clock,
// drawing at natural size, scaled and in parts.
#include "app/AnimationImage.h"
#include "app/ImageHolder.h"
#include "platform/base/Clock.h"
#include "tests/platform/gdi/DrawingFixture.h"
#include "tests/platform/gdi/GifWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Writes small GIFs to a temporary folder, loads them back through CAnimationImage and
// CImageHolder, and checks pixels drawn into in-memory bitmaps. The fixture supplies the folder
// and a hand-driven clock, so frame changes depend on explicit AdvanceMs calls rather than real
// time. Tests build a picture with Write or ThreeFrames, load it by the returned path, then draw
// and probe single pixels. A grey of RGB(9, 9, 9), which is not in the palette, marks pixels that
// drawing must leave alone.
constexpr std::uint32_t Palette[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
// Same order as the palette indices, but a COLORREF keeps red in its low byte: Red is 0x0000FF
// while palette entry 0 is 0xFF0000, so the two sets cannot be compared directly.
constexpr COLORREF Red = RGB(255, 0, 0), Green = RGB(0, 255, 0), Blue = RGB(0, 0, 255),
                   White = RGB(255, 255, 255);

class ImageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of its own per process and test (tests run in parallel), with a Chinese name:
        // the GBK path must reach the file system decoded.
        m_suffix = std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The suffix is a process number and a test name, plain ASCII, so copying it char by char
        // into a u8string is valid UTF-8.
        m_folder = std::filesystem::temp_directory_path() /
                   std::filesystem::path(u8"junqi-图片-" +
                                         std::u8string(m_suffix.begin(), m_suffix.end()));
        std::filesystem::create_directories(m_folder);
        InstallClock(&m_clock);
    }
    void TearDown() override {
        // The clock is a member of the fixture, so it is uninstalled here, before the fixture is
        // destroyed and the pointer would dangle.
        InstallClock(nullptr);
        std::filesystem::remove_all(m_folder);
    }
    // Writes the file and returns its GBK Windows-style path.
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(m_folder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Only the parent folder is taken from the path object. The last folder is spelled again
        // as a narrow literal, because m_folder holds it as converted u8 text; both spellings must
        // name the same folder. The stream closes on return, so the file is complete before the
        // caller loads it.
        return m_folder.parent_path().string() + "\\junqi-图片-" + m_suffix + "\\" + name;
    }
    // Delays are in hundredths of a second, and nullopt leaves a frame without one. Every call
    // overwrites the same three.gif, so a test has one such file at a time.
    std::string ThreeFrames(std::optional<std::uint16_t> first, std::optional<std::uint16_t> second,
                            std::optional<std::uint16_t> third) {
        // 2 x 2 frames: all red, all green, blue with a white bottom-right pixel.
        return Write("three.gif", WriteGif(2, 2, Palette,
                                           {{{0, 0, 0, 0}, first, std::nullopt},
                                            {{1, 1, 1, 1}, second, std::nullopt},
                                            {{2, 2, 2, 3}, third, std::nullopt}}));
    }

    ManualClock m_clock;
    std::string m_suffix;
    std::filesystem::path m_folder;
};

TEST_F(ImageFiles, DelaysComeFromThePropertyInHundredths) {
    CAnimationImage image;
    ASSERT_TRUE(image.Load(ThreeFrames(10, 20, 0).c_str()));
    EXPECT_TRUE(image.IsLoaded());
    EXPECT_TRUE(image.IsAnimated());
    EXPECT_EQ(3, image.GetFrameCount());
    EXPECT_EQ(CSize(2, 2), image.GetSize());
    // Hundredths become milliseconds, 10 to 100 and 20 to 200. An explicit 0 stays 0 and does not
    // get the 200 ms used for a missing delay.
    EXPECT_EQ((std::vector<std::uint32_t>{100, 200, 0}), image.GetFrameDelays());
}

TEST_F(ImageFiles, MissingDelaysAreTwoHundredMilliseconds) {
    struct Case {
        std::optional<std::uint16_t> first, second, third;
        std::vector<std::uint32_t> delays;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, {200, 200, 200}},
        {10, 30, std::nullopt, {100, 300, 200}}, // a property shorter than the frame count
    };
    for (const Case& c : cases) {
        CAnimationImage image;
        ASSERT_TRUE(image.Load(ThreeFrames(c.first, c.second, c.third).c_str()));
        EXPECT_EQ(c.delays, image.GetFrameDelays());
    }
}

TEST_F(ImageFiles, NextFrameFollowsTheClockAndWrapsAround) {
    CAnimationImage image;
    ASSERT_TRUE(image.Load(ThreeFrames(10, 20, 0).c_str()));
    BitmapContext target(2, 2);
    // The top-left pixel is red, green or blue in frames 0, 1 and 2, so this one pixel tells which
    // frame was drawn.
    auto shown = [&] {
        image.Draw(&target.dc, 0, 0);
        return target.At(0, 0);
    };
    EXPECT_EQ(Red, shown());
    // The stored tick starts at 0, so the first call moves on at once.
    EXPECT_TRUE(image.NextFrame());
    EXPECT_EQ(1, image.GetCurrentFrame());
    EXPECT_EQ(Green, shown());
    m_clock.AdvanceMs(200);
    // The result is true although the frame stays at 1: it does not report that a frame changed.
    // The wait is the shown frame's own delay, 200 ms for frame 1, and must be exceeded, so 201 ms
    // moves on.
    EXPECT_TRUE(image.NextFrame());
    EXPECT_EQ(1, image.GetCurrentFrame()) << "200 ms have not passed 200 ms";
    m_clock.AdvanceMs(1);
    image.NextFrame();
    EXPECT_EQ(2, image.GetCurrentFrame());
    EXPECT_EQ(Blue, shown());
    image.NextFrame();
    EXPECT_EQ(2, image.GetCurrentFrame()) << "a delay of 0 still needs the clock to move";
    m_clock.AdvanceMs(1);
    image.NextFrame();
    EXPECT_EQ(0, image.GetCurrentFrame());
    EXPECT_EQ(Red, shown());
}

TEST_F(ImageFiles, AStillPictureIsNotAnimated) {
    CAnimationImage image;
    ASSERT_TRUE(
        image.Load(Write("still.gif", WriteGif(1, 1, Palette, {{{1}, 10, std::nullopt}})).c_str()));
    EXPECT_EQ(1, image.GetFrameCount());
    // One frame is not an animation even though it carries a delay of 10.
    EXPECT_FALSE(image.IsAnimated());
    EXPECT_FALSE(image.NextFrame());
}

TEST_F(ImageFiles, DrawsAtNaturalSizeScaledAndInParts) {
    CAnimationImage image;
    ASSERT_TRUE(image.Load(ThreeFrames(10, 20, 0).c_str()));
    image.NextFrame();
    // No time has passed since the first call, so this one stays on frame 1. The 300 ms that
    // follow exceed that frame's 200 ms, and the third call reaches frame 2.
    image.NextFrame();
    m_clock.AdvanceMs(300);
    image.NextFrame(); // frame 2: blue with white bottom right

    BitmapContext natural(4, 4, RGB(9, 9, 9));
    // A zero right and bottom select the natural size, so the 2 x 2 picture covers pixels 0 and 1
    // of the 4 x 4 target.
    ASSERT_TRUE(image.Draw(&natural.dc, 0, 0, 0, 0));
    EXPECT_EQ(Blue, natural.At(0, 0));
    EXPECT_EQ(White, natural.At(1, 1));
    EXPECT_EQ(RGB(9, 9, 9), natural.At(2, 2)) << "natural size, not stretched";

    BitmapContext scaled(6, 6, RGB(9, 9, 9));
    // The last two numbers are the exclusive right and bottom edges, not a size: 1 to 5 gives 4 x
    // 4 pixels. Each source pixel becomes 2 x 2, so white fills 3 and 4, and 5 keeps the
    // background.
    ASSERT_TRUE(image.Draw(&scaled.dc, 1, 1, 5, 5));
    EXPECT_EQ(RGB(9, 9, 9), scaled.At(0, 0));
    EXPECT_EQ(Blue, scaled.At(2, 2));
    EXPECT_EQ(White, scaled.At(3, 3));
    EXPECT_EQ(White, scaled.At(4, 4));
    EXPECT_EQ(RGB(9, 9, 9), scaled.At(5, 5));

    BitmapContext part(3, 3, RGB(9, 9, 9));
    // The source rectangle holds just the white bottom-right pixel, which lands unscaled at (1,
    // 1).
    ASSERT_TRUE(image.DrawPart(&part.dc, RECT{1, 1, 2, 2}, 1, 1));
    EXPECT_EQ(White, part.At(1, 1));
    EXPECT_EQ(RGB(9, 9, 9), part.At(2, 2));
    EXPECT_EQ(RGB(9, 9, 9), part.At(0, 0));
}

TEST_F(ImageFiles, FreeAndFailedLoadsLeaveNothingToDraw) {
    CAnimationImage image;
    EXPECT_FALSE(image.Load((m_folder.string() + "\\none.gif").c_str()));
    EXPECT_FALSE(image.IsLoaded());
    BitmapContext target(2, 2);
    EXPECT_FALSE(image.Draw(&target.dc, 0, 0));
    EXPECT_FALSE(image.NextFrame());
    // The same object must load normally after a failed load.
    ASSERT_TRUE(image.Load(ThreeFrames(1, 1, 1).c_str()));
    image.Free();
    EXPECT_EQ(0, image.GetFrameCount());
    EXPECT_EQ(0, image.GetCurrentFrame());
    EXPECT_FALSE(image.IsLoaded());
    EXPECT_FALSE(image.Draw(&target.dc, 0, 0, 0, 0));
}

TEST_F(ImageFiles, ImageHolderDrawsASourceRectangleScaledIntoTheDestination) {
    CImageHolder holder;
    EXPECT_EQ(CSize(0, 0), holder.GetSize());
    // 4 x 2 strip: columns red, green, blue, white.
    ASSERT_TRUE(holder.LoadFromFile(
        Write("strip.gif", WriteGif(4, 2, Palette, {{{0, 1, 2, 3, 0, 1, 2, 3}, 0, std::nullopt}}))
            .c_str()));
    EXPECT_EQ(CSize(4, 2), holder.GetSize());
    BitmapContext target(8, 8, RGB(9, 9, 9));
    // Destination first, then source. Columns 1 and 2 of the strip, green and blue, are doubled to
    // fill x 2 to 5: green at 2 and 3, blue at 4 and 5. Right and bottom edges are exclusive, so x
    // 6 keeps the background.
    ASSERT_TRUE(holder.Draw(&target.dc, RECT{2, 2, 6, 6}, RECT{1, 0, 3, 2}));
    EXPECT_EQ(Green, target.At(2, 2));
    EXPECT_EQ(Green, target.At(3, 5));
    EXPECT_EQ(Blue, target.At(4, 2));
    EXPECT_EQ(Blue, target.At(5, 5));
    EXPECT_EQ(RGB(9, 9, 9), target.At(6, 2));
    EXPECT_EQ(RGB(9, 9, 9), target.At(1, 2));

    // A failed load also drops the strip held until now: the size returns to 0 x 0 and drawing
    // fails.
    EXPECT_FALSE(holder.LoadFromFile((m_folder.string() + "\\none.png").c_str()));
    EXPECT_EQ(CSize(0, 0), holder.GetSize());
    EXPECT_FALSE(holder.Draw(&target.dc, RECT{0, 0, 1, 1}, RECT{0, 0, 1, 1}));
}

} // namespace
