#pragma once
// The pieces the host object's tests share: a game window that records what the host object
// asks of it, and the hall's byte records.

#include "app/HostWindow.h"
#include "platform/bus/Bus.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class RecordingHostWindow final : public IHostWindow {
public:
    struct Line {
        bool advert = false;
        ChatFontInfo font{};
        std::string link;
        std::string text;
    };

    void ShowGameWindow() override {
        ++shows;
        frame = true;
    }
    bool HasGameFrame() const override { return frame; }
    bool ConfirmInvitation(const std::string& question) override {
        questions.push_back(question);
        return confirm ? confirm(question) : false;
    }
    void AddAdvertLine(const ChatFontInfo& font, const std::string& link,
                       const std::string& text) override {
        lines.push_back({true, font, link, text});
    }
    void AddChatLine(const ChatFontInfo& font, const std::string& text) override {
        lines.push_back({false, font, {}, text});
    }

    int shows = 0;
    bool frame = false;
    std::function<bool(const std::string&)> confirm;
    std::vector<std::string> questions;
    std::vector<Line> lines;
};

// A text as a hall passes it: the bytes and, as gdbus adds one, a terminating NUL.
inline BusBytes TextBytes(const std::string& text, bool terminated = true) {
    BusBytes bytes(text.begin(), text.end());
    if (terminated) {
        bytes.push_back(0);
    }
    return bytes;
}

struct PersonFields {
    std::uint32_t id = 0;
    std::string username;
    std::string nickname;
    std::int16_t status = 4;
    std::int16_t seatno = 0;
    std::int16_t groupid = 0;
    std::int16_t ismyfriend = 0;
    std::int32_t gamescore = 0;
    std::string schoolName;
};

// A PERSON in the hall's memory: 284 bytes, little-endian, the other fields zero.
inline BusBytes PersonBytes(const PersonFields& fields) {
    BusBytes bytes(284, 0);
    auto put = [&bytes](std::size_t offset, std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) {
            bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    };
    put(0, fields.id, 4);
    std::memcpy(&bytes[4], fields.username.data(),
                std::min<std::size_t>(34, fields.username.size()));
    std::memcpy(&bytes[38], fields.nickname.data(),
                std::min<std::size_t>(34, fields.nickname.size()));
    put(92, static_cast<std::uint16_t>(fields.groupid), 2);
    put(128, static_cast<std::uint32_t>(fields.gamescore), 4);
    put(152, static_cast<std::uint16_t>(fields.status), 2);
    put(154, 3, 2); // deskno
    put(156, static_cast<std::uint16_t>(fields.seatno), 2);
    put(158, 0xFFFF, 2); // watchno -1
    std::memcpy(&bytes[240], fields.schoolName.data(),
                std::min<std::size_t>(20, fields.schoolName.size()));
    put(280, static_cast<std::uint16_t>(fields.ismyfriend), 2);
    return bytes;
}
