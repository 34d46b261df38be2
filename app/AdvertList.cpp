/*
 * Turns the bytes of an XML advert list into numbered entries. LoadAdvertFile reads the file whole
 * and hands it to ReadAdvertList, which has ParseXmlDocument build a tree of XmlNode values and
 * then walks its top two levels. Parser does the reading by recursive descent over one cursor, and
 * the first error abandons the document, so no partial tree comes out. Comments and processing
 * instructions stay in the tree as empty nodes because the entry numbers count them.
 */
#include "app/AdvertList.h"

#include "app/IniFile.h"
#include "platform/base/Gbk.h"
#include "platform/files/File.h"

#include <cstring>

namespace {

// Compares with XML's four white-space characters directly, so bytes above 0x7F, which are
// negative where char is signed, simply do not match.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Looser than XML's own rule for names: a digit may come first, and bytes above 0x7F pass
// undecoded. The refused characters all lie below 0x40, where GBK trail bytes begin, so a two-byte
// character is not split here.
bool IsNameChar(char c) {
    return !IsBlank(c) && std::strchr("/>=<\"'!?&;", c) == nullptr && c != '\0';
}

// Expects a code up to 0x10FFFF, which Reference checks beforehand. For 0x20AC the third branch
// gives 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, that is E2 82 AC.
std::string Utf8Of(std::uint32_t code) {
    std::string out;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return out;
}

// Changes ASCII letters only, whatever the locale; it lets an encoding be declared as "GB2312" or
// "gb2312".
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Methods work from m_at and, on success, leave it just behind what they consumed. After a failure
// its position means nothing, since the callers pass the failure straight up. The object serves
// one Document call, and m_in is only a view, so the bytes must outlive it.
class Parser {
public:
    explicit Parser(std::string_view bytes) : m_in(bytes) {}

    std::optional<XmlNode> Document() {
        // The byte order mark has to go first, because the test for "<?xml" looks exactly at the
        // cursor. It does not settle the encoding; a declaration may still name GBK.
        if (m_in.substr(0, 3) == "\xEF\xBB\xBF")
            m_at = 3;
        // The blank tells the declaration from an instruction such as "<?xml-stylesheet", which is
        // left for Misc to skip.
        if (Next("<?xml") && m_at + 5 < m_in.size() && IsBlank(m_in[m_at + 5])) {
            if (!Declaration())
                return std::nullopt;
        }
        if (!Misc())
            return std::nullopt;
        XmlNode root;
        if (!Next("<") || !Element(root, 1))
            return std::nullopt;
        // Misc also stops with true at ordinary text or a second element, so the end test is what
        // rejects "<a/><b/>".
        if (!Misc() || m_at != m_in.size())
            return std::nullopt;
        return root;
    }

private:
    // Near the end substr returns fewer characters, so the comparison fails without a length
    // check. This relies on m_at never passing m_in.size(), where substr would throw.
    bool Next(std::string_view text) const { return m_in.substr(m_at, text.size()) == text; }
    void SkipBlanks() {
        while (m_at < m_in.size() && IsBlank(m_in[m_at]))
            ++m_at;
    }
    // Applied to a whole run of text at once. Until then the run stays in the document's encoding,
    // so its bytes are converted no more than once.
    std::string Convert(const std::string& raw) const { return m_gbk ? raw : Utf8ToGbk(raw); }

    // Comments, processing instructions and blanks outside the document element. A document
    // type declaration is refused: it is where external entities would come from.
    bool Misc() {
        while (true) {
            SkipBlanks();
            if (Next("<!--")) {
                if (!Skip("<!--", "-->"))
                    return false;
            } else if (Next("<?")) {
                if (!Skip("<?", "?>"))
                    return false;
            } else {
                // Reached at the root's '<', at other content or at the end of input. The comment
                // test must come earlier, because "<!--" also begins with "<!".
                return !Next("<!");
            }
        }
    }

    bool Skip(std::string_view open, std::string_view close) {
        // The search begins behind the opening mark so that its own characters cannot close it:
        // "<!-->" is not a complete comment.
        const std::size_t end = m_in.find(close, m_at + open.size());
        if (end == std::string_view::npos)
            return false;
        m_at = end + close.size();
        return true;
    }

    // Must run before the first Convert, since it sets m_gbk. With encoding="GB2312" the text
    // between the quotes becomes "gb2312" and the flag turns true; without an encoding it stays
    // false and the document is read as UTF-8.
    bool Declaration() {
        const std::size_t end = m_in.find("?>", m_at);
        if (end == std::string_view::npos)
            return false;
        const std::string_view declaration = m_in.substr(m_at, end - m_at);
        const std::size_t key = declaration.find("encoding");
        if (key != std::string_view::npos) {
            std::size_t quote = declaration.find_first_of("\"'", key);
            if (quote != std::string_view::npos) {
                // The closing quote must be of the same kind as the opening one.
                const std::size_t close = declaration.find(declaration[quote], quote + 1);
                if (close == std::string_view::npos)
                    return false;
                const std::string encoding =
                    Lower(declaration.substr(quote + 1, close - quote - 1));
                m_gbk = encoding == "gb2312" || encoding == "gbk" || encoding == "gb18030";
            }
        }
        m_at = end + 2;
        return true;
    }

    bool Name(std::string& name) {
        const std::size_t start = m_at;
        while (m_at < m_in.size() && IsNameChar(m_in[m_at]))
            ++m_at;
        if (m_at == start)
            return false;
        name = Convert(std::string(m_in.substr(start, m_at - start)));
        return true;
    }

    // A reference after its '&', appended to raw in the document's encoding.
    bool Reference(std::string& raw) {
        // The cursor is already behind the '&'. Twelve characters before the ';' leave room for
        // the predefined names and for the largest codes, "#x10FFFF" and "#1114111", with a few
        // leading zeros.
        const std::size_t end = m_in.find(';', m_at);
        if (end == std::string_view::npos || end - m_at > 12)
            return false;
        const std::string_view name = m_in.substr(m_at, end - m_at);
        m_at = end + 1;
        static constexpr std::pair<std::string_view, char> predefined[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [entity, character] : predefined)
            if (name == entity) {
                // The character goes straight into raw and is not scanned again, so "&amp;lt;"
                // yields the text "&lt;" and not '<'. All five are ASCII, hence the same byte in
                // both encodings.
                raw += character;
                return true;
            }
        if (name.size() < 2 || name[0] != '#')
            return false;
        // Only a small 'x' marks hexadecimal; in "&#X41;" the 'X' fails as a decimal digit.
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty())
            return false;
        std::uint32_t code = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            code = code * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
            // Testing after each digit also prevents overflow: the largest value carried on,
            // 0x10FFFF, times 16 plus 15 still fits in 32 bits.
            if (code > 0x10FFFF)
                return false;
        }
        // Zero and the surrogate range are not characters in XML.
        if (code == 0 || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        const std::string utf8 = Utf8Of(code);
        // Keeps raw in a single encoding for the later Convert. "&#x4E2D;" adds E4 B8 AD to a
        // UTF-8 document, but D6 D0 to a GBK one.
        raw += m_gbk ? Utf8ToGbk(utf8) : utf8;
        return true;
    }

    bool Attributes(XmlNode& node) {
        while (true) {
            // Remembered to see whether SkipBlanks moved. In a="1"b="2" it does not move before
            // the b, so the tag is refused; the end of the tag is tested first because it needs no
            // blank.
            const std::size_t before = m_at;
            SkipBlanks();
            if (m_at >= m_in.size())
                return false;
            if (m_in[m_at] == '>' || m_in[m_at] == '/')
                return true;
            if (m_at == before)
                return false; // attributes are separated by blanks
            std::string name;
            if (!Name(name))
                return false;
            SkipBlanks();
            if (!Next("="))
                return false;
            ++m_at;
            SkipBlanks();
            if (m_at >= m_in.size() || (m_in[m_at] != '"' && m_in[m_at] != '\''))
                return false;
            const char quote = m_in[m_at++];
            std::string raw;
            while (true) {
                // XML allows no bare '<' in a value. One written as "&lt;" gets through, because
                // Reference appends it without coming back to this test.
                if (m_at >= m_in.size() || m_in[m_at] == '<')
                    return false;
                const char c = m_in[m_at++];
                if (c == quote)
                    break;
                if (c == '&') {
                    if (!Reference(raw))
                        return false;
                } else {
                    raw += c;
                }
            }
            // A repeated attribute makes the whole document unreadable, so Attribute never has to
            // choose between two values.
            if (node.Attribute(name) != nullptr)
                return false;
            node.attributes.emplace_back(std::move(name), Convert(raw));
        }
    }

    // The element after its '<'.
    bool Element(XmlNode& node, int depth) {
        // The root has depth 1, so 64 levels pass and the 65th fails. This bounds the recursion
        // here and, for parsed trees, in InnerText.
        if (depth > MaxXmlDepth)
            return false;
        // The caller has only looked at the '<' and left the cursor on it.
        ++m_at;
        node.kind = XmlNode::Kind::Element;
        if (!Name(node.name) || !Attributes(node))
            return false;
        if (Next("/>")) {
            m_at += 2;
            return true;
        }
        ++m_at; // '>'
        std::string raw;
        // Turns the text gathered so far into a child. It runs before any markup is handled, which
        // keeps children in document order: "a<b/>c" gives text, element, text. Clearing raw keeps
        // the first text from turning up again in the next.
        const auto flush = [&] {
            bool blank = true;
            for (const char c : raw)
                blank = blank && IsBlank(c);
            if (!blank) {
                XmlNode text;
                text.kind = XmlNode::Kind::Text;
                text.text = Convert(raw);
                node.children.push_back(std::move(text));
            }
            raw.clear();
        };
        while (true) {
            if (m_at >= m_in.size())
                return false;
            // The order of these tests matters: the plain "<" test further down would match all
            // the longer marks, and "<!" would match comments and CDATA.
            if (Next("</")) {
                flush();
                m_at += 2;
                std::string name;
                if (!Name(name) || name != node.name)
                    return false;
                SkipBlanks();
                if (!Next(">"))
                    return false;
                ++m_at;
                return true;
            }
            if (Next("<!--")) {
                flush();
                if (!Skip("<!--", "-->"))
                    return false;
                // An empty node holds the comment's place, so ReadAdvertList counts it when
                // numbering.
                node.children.push_back(XmlNode{XmlNode::Kind::Other, {}, {}, {}, {}});
            } else if (Next("<![CDATA[")) {
                flush();
                const std::size_t end = m_in.find("]]>", m_at);
                if (end == std::string_view::npos)
                    return false;
                XmlNode text;
                text.kind = XmlNode::Kind::Text;
                // The 9 is the length of "<![CDATA[". The content is taken literally, so '&' and
                // '<' mean nothing in it, and it is added without the blank test that flush makes.
                text.text = Convert(std::string(m_in.substr(m_at + 9, end - m_at - 9)));
                node.children.push_back(std::move(text));
                m_at = end + 3;
            } else if (Next("<?")) {
                flush();
                if (!Skip("<?", "?>"))
                    return false;
                node.children.push_back(XmlNode{XmlNode::Kind::Other, {}, {}, {}, {}});
            } else if (Next("<!")) {
                return false;
            } else if (Next("<")) {
                flush();
                XmlNode child;
                if (!Element(child, depth + 1))
                    return false;
                node.children.push_back(std::move(child));
            } else if (Next("&")) {
                // Reference expects the cursor behind the '&'. Its result joins the surrounding
                // text, so "a&amp;b" becomes one node holding "a&b".
                ++m_at;
                if (!Reference(raw))
                    return false;
            } else {
                raw += m_in[m_at++];
            }
        }
    }

    std::string_view m_in;
    std::size_t m_at = 0;
    bool m_gbk = false;
};

// Both loops stop when first meets last, so a blank text gives an empty string. Looking at single
// bytes is enough for GBK, whose trail bytes lie above all the blanks.
std::string Trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

} // namespace

// The pointer leads into this node's own vector, so it is valid only while the node lives and its
// attributes stay unchanged.
const std::string* XmlNode::Attribute(std::string_view attribute) const {
    for (const auto& [name, value] : attributes)
        if (name == attribute)
            return &value;
    return nullptr;
}

// Joins the pieces in document order without separators: "a<b>c</b>d" gives "acd". Nodes of kind
// Other have neither text nor children when they come from the parser, so they add nothing.
std::string XmlNode::InnerText() const {
    if (kind == Kind::Text)
        return text;
    std::string out;
    for (const XmlNode& child : children)
        out += child.InnerText();
    return out;
}

// The nodes own their strings, so the bytes need to live only until this returns.
std::optional<XmlNode> ParseXmlDocument(std::string_view bytes) {
    if (bytes.size() > MaxXmlBytes)
        return std::nullopt;
    return Parser(bytes).Document();
}

std::vector<AdvertEntry> ReadAdvertList(std::string_view bytes, const std::string& advertFolder) {
    std::vector<AdvertEntry> entries;
    const auto root = ParseXmlDocument(bytes);
    if (!root)
        return entries;
    for (const XmlNode& list : root->children) {
        if (list.kind != XmlNode::Kind::Element || list.name != "AVATARADV")
            continue;
        // Numbering starts again for each list, while duplicates are looked for across all of
        // them. If the first list gives entries 1 and 2 and the second has three items, only the
        // second list's item 3 is added.
        std::int32_t number = 0;
        for (const XmlNode& child : list.children) {
            // Counted before the kind and name are tested, so other children use up numbers too:
            // an ITEMINFO behind one comment gets number 2.
            ++number;
            if (child.kind != XmlNode::Kind::Element || child.name != "ITEMINFO")
                continue;
            AdvertEntry entry;
            entry.number = number;
            // Nothing is put between folder and file name, so advertFolder must end with its own
            // separator.
            entry.filePath = advertFolder + Trimmed(child.InnerText());
            // An absent attribute leaves the default from AdvertEntry: type 1, showLength 5,
            // interval 20 and an empty url.
            if (const std::string* type = child.Attribute("type"))
                entry.type = CIniFile::Atoi(*type);
            if (const std::string* length = child.Attribute("showlen"))
                entry.showLength = CIniFile::Atoi(*length);
            if (const std::string* interval = child.Attribute("intervel"))
                entry.interval = CIniFile::Atoi(*interval);
            if (const std::string* url = child.Attribute("url"))
                entry.url = *url;
            bool known = false;
            for (const AdvertEntry& kept : entries)
                known = known || kept.number == entry.number;
            if (!known)
                entries.push_back(std::move(entry));
        }
    }
    return entries;
}

std::vector<AdvertEntry> LoadAdvertFile(const char* gbkPath, const std::string& advertFolder) {
    CFile file;
    if (!file.Open(gbkPath, CFile::modeRead | CFile::shareDenyWrite))
        return {};
    const std::uint64_t length = file.GetLength();
    // Tested before the buffer is allocated, so an oversized file costs no memory; it also keeps
    // the length within UINT for Read.
    if (length > MaxXmlBytes)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // A short read gives no entries, so a partly read list is never parsed.
    if (file.Read(bytes.data(), static_cast<UINT>(bytes.size())) != bytes.size())
        return {};
    return ReadAdvertList(bytes, advertFolder);
}
