#pragma once
// The advert list of the avatar shows ("config\advrss.xml" of the hall) and the small XML reader
// it is read with. The reader takes well-formed documents only and knows no external anything:
// a document type declaration, or any entity but the five predefined ones and character
// references, makes the document unreadable. Documents above MaxXmlBytes are not read, and
// elements nest at most MaxXmlDepth deep.
//
// Texts come back GBK: a document declaring a GBK family encoding is taken as it stands, any
// other is read as UTF-8 and converted (tolerantly).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct XmlNode {
    enum class Kind { Element, Text, Other }; // Other: comment, processing instruction
    Kind kind = Kind::Element;
    std::string name;                                            // elements
    std::vector<std::pair<std::string, std::string>> attributes; // in document order
    std::string text;                                            // text and CDATA
    std::vector<XmlNode> children;

    // The attribute's value, or nullptr; names are compared exactly.
    const std::string* Attribute(std::string_view attribute) const;
    // The concatenated text of the node and its descendants.
    std::string InnerText() const;
};

inline constexpr std::size_t MaxXmlBytes = 1u << 20;
inline constexpr int MaxXmlDepth = 64;

// The document element, or nullopt when the bytes are no readable document. Text that is only
// white space is dropped.
std::optional<XmlNode> ParseXmlDocument(std::string_view bytes);

struct AdvertEntry {
    std::int32_t number = 0;
    std::string filePath; // GBK
    std::string url;      // GBK
    std::int32_t showLength = 5;
    std::int32_t interval = 20;
    std::int32_t type = 1;
    bool operator==(const AdvertEntry&) const = default;
};

// The entries of an advert list: for each "AVATARADV" child of the document element, its
// children are numbered from 1 and each "ITEMINFO" among them gives an entry, its file the
// advert folder followed by its text, with the attributes "type", "showlen", "intervel" and
// "url"; the first entry of each number is kept. An unreadable document gives none.
std::vector<AdvertEntry> ReadAdvertList(std::string_view bytes, const std::string& advertFolder);
// The same from a file (GBK Windows-style path); a missing, unreadable or over-large file gives
// none.
std::vector<AdvertEntry> LoadAdvertFile(const char* gbkPath, const std::string& advertFolder);
