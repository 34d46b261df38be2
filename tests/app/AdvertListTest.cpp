/*
 * Checks how the advert list is read from XML: numbering and attributes, GBK text, refusal of
 * malformed or oversized documents, and loading from disk. Expected results are built with Entry
 * and compared as whole records.
 */
#include "app/AdvertList.h"

#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kFolder = "C:\\Hall\\VorADV\\";

// The default arguments are the values the reader gives when an attribute is absent, so a test
// names only what differs. The folder is put before the file name here, as the reader does.
AdvertEntry Entry(int number, const std::string& file, const std::string& url = "", int length = 5,
                  int interval = 20, int type = 1) {
    return AdvertEntry{number, kFolder + file, url, length, interval, type};
}

TEST(AdvertList, ItemsAreNumberedAmongEveryChildAndReadTheirAttributes) {
    const std::string list = R"(<?xml version="1.0" encoding="utf-8"?>
<!-- the hall's adverts -->
<ROOT>
  <AVATARADV>
    <ITEMINFO type="2" showlen=" 12x" intervel="-3" url="http://ads/a?x=1&amp;y=2">a.swf</ITEMINFO>
    <!-- counts -->
    <OTHER/>
    loose text
    <ITEMINFO Type="9" interval="9">  b&#x5e7f;.gif  </ITEMINFO>
    <iteminfo>c.gif</iteminfo>
    <ITEMINFO><![CDATA[d<e>.swf]]></ITEMINFO>
  </AVATARADV>
  <avataradv><ITEMINFO>ignored.swf</ITEMINFO></avataradv>
  <AVATARADV><ITEMINFO>second.swf</ITEMINFO><X/><X/><X/><X/><X/><X/><ITEMINFO>eighth</ITEMINFO></AVATARADV>
</ROOT>
)";
    // Comments and loose text count as children as well: a.swf is 1, the comment 2, OTHER 3, the
    // text 4, b广.gif 5, the lower-case iteminfo 6 and d<e>.swf 7. The second AVATARADV counts from
    // 1 again; its second.swf is left out because number 1 is taken, and after six X elements
    // "eighth" gets 8. The showlen " 12x" is read as 12.
    const std::vector<AdvertEntry> expected = {
        Entry(1, "a.swf", "http://ads/a?x=1&y=2", 12, -3, 2),
        Entry(5, "b广.gif"), // names are case-sensitive: "Type" and "interval" are no attributes
        Entry(7, "d<e>.swf"),
        Entry(8, "eighth"),
    };
    EXPECT_EQ(ReadAdvertList(list, kFolder), expected);
}

TEST(AdvertList, GbkDocumentsAreTakenAsTheyStand) {
    const std::string list = "<?xml version=\"1.0\" encoding=\"GB2312\"?><R><AVATARADV>"
                             "<ITEMINFO url=\"\xb9\xe3\">\xb9\xe3.gif</ITEMINFO></AVATARADV></R>";
    // The size is asserted first, since indexing an empty result below would be undefined.
    ASSERT_EQ(ReadAdvertList(list, kFolder).size(), 1u);
    EXPECT_EQ(ReadAdvertList(list, kFolder)[0], Entry(1, "\xb9\xe3.gif", "\xb9\xe3"));
}

TEST(AdvertList, UnreadableDocumentsGiveNothing) {
    const std::string item = "<AVATARADV><ITEMINFO>a.swf</ITEMINFO></AVATARADV>";
    const char* const broken[] = {
        "",
        "<R>",
        "<R></S>",
        "<R><AVATARADV><ITEMINFO>a.swf</ITEMINFO></AVATARADV>",
        "<R a='1' a='2'></R>",
        "<R a=1></R>",
        "<R>&unknown;</R>",
        "<R>&#0;</R>",
        "<R>&#x110000;</R>",
        "<R></R><S></S>",
        "<R></R>trailing",
        "<!DOCTYPE R [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><R>&x;</R>",
        "<R><!DOCTYPE R></R>",
        "<R><!-- open</R>",
    };
    for (const char* text : broken)
        EXPECT_TRUE(ParseXmlDocument(text) == std::nullopt) << text;
    // The item itself is valid, as the last check of this test shows, so the DOCTYPE alone causes
    // the refusal.
    EXPECT_TRUE(ReadAdvertList("<!DOCTYPE R><R>" + item + "</R>", kFolder).empty());
    // Nesting and size are bounded.
    std::string deep;
    // One level too deep but properly closed, so depth is the only reason to refuse it.
    for (int i = 0; i < MaxXmlDepth + 1; ++i)
        deep += "<a>";
    for (int i = 0; i < MaxXmlDepth + 1; ++i)
        deep += "</a>";
    EXPECT_FALSE(ParseXmlDocument(deep).has_value());
    // The padding alone is MaxXmlBytes long, so the whole document is over the limit whatever the
    // item's length.
    std::string big = "<R>" + item + "<!--" + std::string(MaxXmlBytes, 'x') + "--></R>";
    EXPECT_TRUE(ReadAdvertList(big, kFolder).empty());
    EXPECT_EQ(ReadAdvertList("<R>" + item + "</R>", kFolder).size(), 1u);
}

TEST(AdvertList, FileIsReadWhenItIsThere) {
    TemporaryFolder folder;
    folder.Write("advrss.xml", "<R><AVATARADV><ITEMINFO url='u'>a.swf</ITEMINFO></AVATARADV></R>");
    EXPECT_EQ(LoadAdvertFile((folder.Path() + "\\advrss.xml").c_str(), kFolder),
              (std::vector<AdvertEntry>{Entry(1, "a.swf", "u")}));
    // A file that cannot be read gives an empty list, not an error.
    EXPECT_TRUE(LoadAdvertFile((folder.Path() + "\\missing.xml").c_str(), kFolder).empty());
    EXPECT_TRUE(LoadAdvertFile(folder.Path().c_str(), kFolder).empty()) << "a folder";
}

} // namespace
