/*
 * Fills in, cuts and searches GBK texts and packs a message into a request. The walks all step by
 * CharacterSize, which keeps them on character boundaries. WordRequest takes the picker's request
 * and adds the message after CutGbkText has made it fit.
 */
#include "social/ActionWordText.h"

#include "platform/base/Gbk.h"
#include "social/ActionBoardGrid.h"
#include "social/ActionManager.h"

#include <cstring>

namespace {

// Bytes of the character at `at`: 2 for a lead byte with a byte after it, else 1.
std::size_t CharacterSize(std::string_view text, std::size_t at) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
}

} // namespace

std::string ExpandDefaultTip(std::string_view tip, std::string_view nickname) {
    std::string out;
    for (std::size_t at = 0; at < tip.size();) {
        // Matched only at the start of a character. The nickname goes straight to the output and
        // is not scanned, so a "%s" inside it stays as it is.
        if (tip.compare(at, 2, "%s") == 0) {
            out.append(nickname);
            at += 2;
            continue;
        }
        const std::size_t size = CharacterSize(tip, at);
        out.append(tip.substr(at, size));
        at += size;
    }
    return out;
}

std::string CutGbkText(std::string_view text, int limit) {
    if (limit <= 0)
        return {};
    const auto bytes = static_cast<std::size_t>(limit);
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t size = CharacterSize(text, end);
        // A lead byte at the very end of the text has no trail: it is no character to keep.
        if (size == 1 && IsGbkLeadByte(static_cast<unsigned char>(text[end])))
            break;
        // With a limit of 3 and two double-byte characters, the first ends at 2 and the second
        // would end at 4, so 2 bytes are kept.
        if (end + size > bytes)
            break;
        end += size;
    }
    return std::string(text.substr(0, end));
}

bool HasBarCharacter(std::string_view text) {
    for (std::size_t at = 0; at < text.size(); at += CharacterSize(text, at))
        if (text[at] == '|')
            return true;
    return false;
}

ActionRequest WordRequest(const ActionItem& item, std::uint32_t myselfId, std::uint32_t receiver,
                          std::string_view message) {
    ActionRequest request = PickerRequest(item, myselfId, receiver);
    // The smaller limit wins. Staying one byte below the field leaves its last byte at the zero
    // PickerRequest put there, which matters because the copy below adds no terminator.
    const int limit = item.tipMaxLen < static_cast<int>(ActionRequest::TextSize) - 1
                          ? item.tipMaxLen
                          : static_cast<int>(ActionRequest::TextSize) - 1;
    const std::string text = CutGbkText(message, limit);
    std::memcpy(request.text, text.data(), text.size());
    request.textLength = static_cast<std::int16_t>(text.size());
    return request;
}
