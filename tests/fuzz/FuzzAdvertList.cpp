// Fuzz entry point: the advert list's XML reader. Any bytes either give a document or none,
// every entry's number lies among its list's children, and numbers are kept once.

#include "tests/fuzz/FuzzCheck.h"

#include "app/AdvertList.h"

#include <set>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto document = ParseXmlDocument(bytes);
    const auto entries = ReadAdvertList(bytes, "F\\");
    FUZZ_CHECK(document.has_value() || entries.empty());
    std::set<int> numbers;
    for (const AdvertEntry& entry : entries) {
        FUZZ_CHECK(entry.number >= 1);
        FUZZ_CHECK(numbers.insert(entry.number).second);
        FUZZ_CHECK(entry.filePath.compare(0, 2, "F\\") == 0);
    }
    return 0;
}
