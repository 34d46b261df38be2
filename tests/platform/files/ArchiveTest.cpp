/*
 * Text is sent through a storing archive and back through a loading one, with the bytes on disk
 * checked in between. Store and Load both use the same archive.bin in the fixture's temporary
 * folder, so Load can be given either what Store produced or bytes made up by hand. A separate
 * test checks that the read-only attribute keeps writers out until it is cleared.
 */
#include "platform/files/Archive.h"
#include "platform/files/Directory.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

class ArchiveTest : public ::testing::Test {
protected:
    std::string FilePath() const { return m_folder.WindowsPath() + "archive.bin"; }

    std::string Store(const std::string& text) const {
        CFile file;
        EXPECT_TRUE(file.Open(FilePath().c_str(), CFile::modeCreate | CFile::modeWrite));
        CArchive archive(&file, CArchive::store);
        archive << text;
        // The archive is closed before the file, so that what it still buffers is written out, and
        // both are closed before the bytes are read back.
        archive.Close();
        file.Close();
        return m_folder.Read("archive.bin");
    }
    // Reads one text from the bytes; throws what the archive throws.
    std::string Load(const std::string& bytes) const {
        m_folder.Write("archive.bin", bytes);
        CFile file;
        EXPECT_TRUE(file.Open(FilePath().c_str(), CFile::modeRead));
        CArchive archive(&file, CArchive::load);
        std::string text;
        archive >> text;
        return text;
    }

    TemporaryFolder m_folder;
};

// A length below 255 takes one byte. From 255 on, FF leads a little-endian 16-bit length, and from
// 65534 on, FF FF FF leads a 32-bit one: 70000 is 0x00011170 and is stored as 70 11 01 00.
TEST_F(ArchiveTest, TextPrefixesAtTheirBoundaries) {
    const struct {
        std::size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, "\xFE"},
        {255, std::string("\xFF\xFF\x00", 3)},
        {65533, "\xFF\xFD\xFF"},
        {65534, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
        {70000, std::string("\xFF\xFF\xFF\x70\x11\x01\x00", 7)},
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'a');
        const std::string bytes = Store(text);
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Load(bytes), text) << c.length;
    }
}

TEST_F(ArchiveTest, ReservedAndOverlongLengthsAreRefused) {
    // 0xFFFE is no length even when that many bytes follow.
    EXPECT_THROW(Load("\xFF\xFE\xFF" + std::string(0xFFFE, 'a')), CArchiveException);
    // A length that runs past the end of the file.
    EXPECT_THROW(Load("\xFF\xFD\xFF" + std::string(100, 'a')), CArchiveException);
    // The 32-bit length here is 0x00010000, or 65536 characters, where three follow. The input
    // after it ends in the middle of its 16-bit length.
    EXPECT_THROW(Load(std::string("\xFF\xFF\xFF\x00\x00\x01\x00", 7) + "abc"), CArchiveException);
    EXPECT_THROW(Load("\xFF\xFF"), CArchiveException);
}

// Read-only holds for every user, the superuser too: no writing mode opens the file, and its
// bytes stay.
TEST(FileTest, AReadOnlyFileOpensForReadingOnly) {
    TemporaryFolder folder;
    folder.Write("layout.jqrd", "kept");
    const std::string path = folder.WindowsPath() + "layout.jqrd";
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY));
    for (const UINT flags :
         {UINT{CFile::modeWrite}, UINT{CFile::modeReadWrite}, CFile::modeCreate | CFile::modeWrite,
          CFile::modeCreate | CFile::modeReadWrite}) {
        CFile file;
        EXPECT_FALSE(file.Open(path.c_str(), flags)) << flags;
    }
    EXPECT_EQ(folder.Read("layout.jqrd"), "kept");
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead));
    char bytes[4] = {};
    EXPECT_EQ(reader.Read(bytes, 4), 4u);
    reader.Close();
    // With the attribute cleared, a mode that was refused above opens the file, so the attribute
    // alone was the obstacle.
    ASSERT_TRUE(SetFileAttributes(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    CFile writer;
    EXPECT_TRUE(writer.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
}

} // namespace
