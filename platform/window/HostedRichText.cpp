/*
 * Holds the content as one flat vector with an item per position, so a selection end is simply an
 * index into it. Text and pictures are first turned into items and then go through Replace, the
 * one place that changes the content and moves the caret. Texts, runs and lines are not stored;
 * they are worked out by walking the items.
 */
#include "platform/window/HostedRichText.h"

#include "platform/base/Gbk.h"

#include <algorithm>
#include <utility>

std::string RichTextModel::Text() const {
    std::string text;
    for (const Item& item : m_items) {
        switch (item.kind) {
        case RichTextRun::Kind::Text:
            text += item.character;
            break;
        case RichTextRun::Kind::Break:
            text += "\r\n";
            break;
        case RichTextRun::Kind::Picture:
            text += ' ';
            break;
        }
    }
    return text;
}

std::vector<RichTextRun> RichTextModel::Runs() const {
    std::vector<RichTextRun> runs;
    for (const Item& item : m_items) {
        // Only text joins the run before it: "ab", a break and "c" give three runs, and two breaks
        // in a row stay two.
        if (item.kind == RichTextRun::Kind::Text && !runs.empty() &&
            runs.back().kind == RichTextRun::Kind::Text) {
            runs.back().text += item.character;
            continue;
        }
        runs.push_back(RichTextRun{item.kind, item.character, item.picture});
    }
    return runs;
}

void RichTextModel::SetSelection(long start, long end) {
    const std::size_t length = m_items.size();
    if (start < 0) {
        m_selectionStart = m_selectionEnd = length;
        return;
    }
    // With 10 items, (3, -1) selects 3 to 10, and (5, 2) is swapped below to 2 to 5.
    m_selectionStart = std::min(static_cast<std::size_t>(start), length);
    m_selectionEnd = end < 0 ? length : std::min(static_cast<std::size_t>(end), length);
    if (m_selectionEnd < m_selectionStart) {
        std::swap(m_selectionStart, m_selectionEnd);
    }
}

// Relies on both selection ends lying within the content, start first. An empty list just deletes
// the selection. Replacing 2 to 5 with two items leaves the caret at 4.
void RichTextModel::Replace(std::vector<Item> items) {
    const auto first = m_items.begin() + static_cast<std::ptrdiff_t>(m_selectionStart);
    const auto last = m_items.begin() + static_cast<std::ptrdiff_t>(m_selectionEnd);
    const auto inserted = items.size();
    m_items.erase(first, last);
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(m_selectionStart),
                   std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    m_selectionStart += inserted;
    m_selectionEnd = m_selectionStart;
}

void RichTextModel::ReplaceSelection(std::string_view gbk) {
    std::vector<Item> items;
    std::size_t at = 0;
    while (at < gbk.size()) {
        const char c = gbk[at];
        if (c == '\r' || c == '\n') {
            items.push_back(Item{RichTextRun::Kind::Break, {}, nullptr});
            // Only "\r\n" in this order is one break; "\n\r" makes two.
            at += (c == '\r' && at + 1 < gbk.size() && gbk[at + 1] == '\n') ? 2 : 1;
            continue;
        }
        if (IsGbkLeadByte(static_cast<unsigned char>(c))) {
            // The items gathered so far are still inserted after this.
            if (at + 1 >= gbk.size()) {
                break;
            }
            items.push_back(Item{RichTextRun::Kind::Text, std::string(gbk.substr(at, 2)), nullptr});
            at += 2;
            continue;
        }
        items.push_back(Item{RichTextRun::Kind::Text, std::string(1, c), nullptr});
        ++at;
    }
    Replace(std::move(items));
}

bool RichTextModel::InsertPicture(RichTextPicture picture) {
    if (!picture.IsValid()) {
        return false;
    }
    std::vector<Item> items;
    // The picture is shared and constant, so the runs handed out by Runs refer to the same pixels
    // without copying them.
    items.push_back(Item{RichTextRun::Kind::Picture,
                         {},
                         std::make_shared<const RichTextPicture>(std::move(picture))});
    Replace(std::move(items));
    return true;
}

int RichTextModel::LineCount() const {
    // A break at the very end therefore opens one more, empty line.
    return 1 + static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](const Item& item) {
               return item.kind == RichTextRun::Kind::Break;
           }));
}

long RichTextModel::LineIndex(int line) const {
    if (line < 0) {
        return -1;
    }
    if (line == 0) {
        return 0;
    }
    int seen = 0;
    for (std::size_t at = 0; at < m_items.size(); ++at) {
        if (m_items[at].kind == RichTextRun::Kind::Break && ++seen == line) {
            return static_cast<long>(at + 1);
        }
    }
    return -1;
}

long RichTextModel::LineLength(long position) const {
    if (position < 0 || static_cast<std::size_t>(position) > m_items.size()) {
        return -1;
    }
    auto isBreak = [](const Item& item) { return item.kind == RichTextRun::Kind::Break; };
    const auto at = m_items.begin() + position;
    // The reverse search starts with the item before the position, so a position on a break
    // belongs to the line which that break ends. In "ab", break, "c", position 2 gives length 2
    // and position 3 gives 1.
    const auto start = std::find_if(std::make_reverse_iterator(at), m_items.rend(), isBreak).base();
    const auto end = std::find_if(start, m_items.end(), isBreak);
    return static_cast<long>(end - start);
}
