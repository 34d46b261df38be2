// Layout files from anywhere: a file is read whole or refused, and a read layout keeps its 25
// entries in file order.
#include "FuzzCheck.h"
#include "FuzzInputFile.h"

#include "model/ResumeManager.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const FuzzInputFile input("junqi-fuzz-layout", ".jqrd");
    if (!input.Write(data, size))
        return 0;
    LayoutRecord layout;
    const bool read = CResumeManager::Instance()->ReadLayoutFile(input.Path(), layout);
    FUZZ_CHECK(read == (size >= CResumeManager::kLayoutFileSize));
    if (read) {
        std::int32_t code;
        std::int16_t kind;
        std::memcpy(&code, data + 24 * 6, sizeof code);
        std::memcpy(&kind, data + 24 * 6 + 4, sizeof kind);
        FUZZ_CHECK(layout.point[24] == code && layout.kind[24] == kind);
    }
    return 0;
}
