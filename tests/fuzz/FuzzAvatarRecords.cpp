// Fuzz entry point: the avatar message body. It is taken whole or refused whole, every record
// packs back to the bytes it came from except for its texts' tails, and no show file name that
// passes the plain-name test can leave the show folder.

#include "tests/fuzz/FuzzCheck.h"

#include "protocol/AvatarShowRecord.h"

#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> body(data, size);
    const auto records = ParseAvatarRecords(body);
    FUZZ_CHECK(records.has_value() == (size / 176 <= MaxAvatarRecords));
    if (!records)
        return 0;
    FUZZ_CHECK(records->size() == size / 176);
    for (std::size_t i = 0; i < records->size(); ++i) {
        const AvatarShowRecord& record = (*records)[i];
        FUZZ_CHECK(std::memchr(record.showFile, 0, sizeof record.showFile) != nullptr);
        const auto packed = PackBody(record);
        FUZZ_CHECK(ParseBody<AvatarShowRecord>(packed) == record);
        FUZZ_CHECK(std::memcmp(packed.data(), data + 176 * i, 26) == 0);
        FUZZ_CHECK(std::memcmp(packed.data() + 172, data + 176 * i + 172, 2) == 0);
        if (IsPlainShowFileName(record.showFile)) {
            const std::string_view name(record.showFile);
            FUZZ_CHECK(!name.empty());
            FUZZ_CHECK(name.find_first_of("\\/:") == std::string_view::npos);
            FUZZ_CHECK(name.find("..") == std::string_view::npos);
        }
    }
    return 0;
}
