#pragma once
// The texts of the action word dialog, GBK throughout and always walked by character, so that
// a trail byte is never taken for an ASCII character and a cut never splits a character.

#include "protocol/BodyRecords.h"

#include <cstdint>
#include <string>
#include <string_view>

struct ActionItem;

// The item's default tip with every "%s" replaced by the nickname, as plain text (the tip is
// never used as a format).
std::string ExpandDefaultTip(std::string_view tip, std::string_view nickname);

// The text cut to at most `limit` bytes (nothing for a limit of 0 or less); a two-byte character
// that would be split is left out whole.
std::string CutGbkText(std::string_view text, int limit);

// Whether the text holds the character "|" (not a trail byte of that value).
bool HasBarCharacter(std::string_view text);

// The request of the word dialog: the message cut to the item's limit and to 199 bytes, so a
// zero byte always ends it inside its field; the length is the bytes stored.
ActionRequest WordRequest(const ActionItem& item, std::uint32_t myselfId, std::uint32_t receiver,
                          std::string_view message);
