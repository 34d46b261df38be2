#pragma once
// The hosted rich text control (HostedKind::RichText): text with pictures in it. Everything the
// control shows lives in RichTextModel, which the Qt widget and the headless double both hold,
// so both backends answer alike; the Win32 side edits the model and then tells the control that
// it changed.
//
// Positions count characters: a GBK character (one or two bytes), a line break and a picture
// each count one. A line break is "\r\n", a lone "\r" or a lone "\n" of the text replaced in;
// the text reads back with "\r\n" for each break and a blank for each picture. A picture is a
// copy of a bitmap's pixels taken when it is inserted, so the bitmap stays its owner's, with the
// caller's user value kept beside it.
//
// The user reads the control and scrolls it; typing into it is not offered (the program's rich
// texts are read-only to the user). Enter, Escape and Tab are left to the layer.

#include "platform/window/HostedControl.h"
#include "platform/window/HostedListView.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct RichTextPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0xFFRRGGBB, rows top first, `width` apart
    std::uintptr_t userValue = 0;
    bool IsValid() const {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// A stretch of the content: text without breaks, one break, or one picture.
struct RichTextRun {
    enum class Kind { Text, Break, Picture };
    Kind kind = Kind::Text;
    std::string text;                               // Text: GBK
    std::shared_ptr<const RichTextPicture> picture; // Picture
};

class RichTextModel {
public:
    // The characters of the content.
    std::size_t Length() const { return m_items.size(); }
    // GBK, a break as "\r\n", a picture as a blank.
    std::string Text() const;
    // The content as runs, neighbouring characters of a line joined into one text run.
    std::vector<RichTextRun> Runs() const;

    // The selection: both ends are kept within 0..Length(); a negative start selects nothing at
    // the end, an end of -1 (or any negative end) reaches the end of the content.
    void SetSelection(long start, long end);
    std::size_t SelectionStart() const { return m_selectionStart; }
    std::size_t SelectionEnd() const { return m_selectionEnd; }
    // Replaces the selection with the text (GBK; a lead byte at the end of the text, without its
    // trail byte, is dropped) and puts the caret after it.
    void ReplaceSelection(std::string_view gbk);
    // Replaces the selection with the picture; false, with nothing changed, for an invalid one.
    bool InsertPicture(RichTextPicture picture);

    // Lines are separated by breaks; an empty content has one line.
    int LineCount() const;
    // The position of the first character of a line; -1 for a line that does not exist.
    long LineIndex(int line) const;
    // The characters of the line that holds the position, its break not counted; -1 for a
    // position beyond the content.
    long LineLength(long position) const;

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    struct Item {
        RichTextRun::Kind kind = RichTextRun::Kind::Text;
        std::string character; // Text: one GBK character
        std::shared_ptr<const RichTextPicture> picture;
    };
    void Replace(std::vector<Item> items);

    std::vector<Item> m_items;
    std::size_t m_selectionStart = 0;
    std::size_t m_selectionEnd = 0;
    bool m_readOnly = false;
};

class IHostedRichText : public IHostedControl {
public:
    virtual RichTextModel& Model() = 0;
    // Shows the model as it now stands.
    virtual void ModelChanged() = 0;
    virtual void SetFont(const HostedListFont& font) = 0;
};
