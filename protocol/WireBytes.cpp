#include "protocol/WireBytes.h"

#include "platform/base/Gbk.h"

#include <cstring>

void GetTextField(std::span<const std::uint8_t> in, std::size_t offset, char* field,
                  std::size_t size) {
    const auto source = in.subspan(offset, size);
    CopyBounded(field, size, reinterpret_cast<const char*>(source.data()), source.size());
}

void PutTextField(std::span<std::uint8_t> out, std::size_t offset, const char* field,
                  std::size_t size) {
    auto target = out.subspan(offset, size);
    std::memset(target.data(), 0, target.size());
    // One byte is kept for the terminator, so the receiver always finds the text's end.
    std::size_t length = 0;
    while (length + 1 < size && field[length] != '\0')
        ++length;
    std::memcpy(target.data(), field, length);
}
