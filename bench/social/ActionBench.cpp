// The magic actions' start-up work: the catalogue of 100 actions in four types read from its
// ini file and their 100 preview files (8 KiB each) read into memory, one load per repetition;
// and an avatar message of 64 records taken apart. The median is the figure.

#include "app/BaseTool.h"
#include "platform/files/Registry.h"
#include "protocol/AvatarShowRecord.h"
#include "social/ActionManager.h"
#include "tests/platform/files/HallRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Builds a throwaway install folder, has a new action manager load it on each pass, and separately
// times the parsing of an avatar message held in memory. Install's constructor points the registry
// at the folder and writes the previews and the ini; its destructor undoes both, so an Install has
// to outlive the managers that load from it. The avatar benchmark needs no Install.
struct Install {
    std::string folder;
    Install() {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/junqi-action-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        UseHallInstallFolder(folder + "/registry", folder, {"config", "VorMagicAction"});
        std::string ini = "[PUBLIC]\npreviewpicsize=40,40\nboardsize=400,300\ntypecount=4\n";
        const std::string preview(8192, 'p');
        for (int type = 0; type < 4; ++type) {
            ini += "[TYPE" + std::to_string(type) + "]\nname=type\nitemcount=25\n";
            for (int item = 0; item < 25; ++item) {
                const std::string n = std::to_string(item);
                // Files and IDs are numbered across the types while the item keys restart in each
                // section: type 2, item 3 gives 2 * 25 + 3 = 53, so [TYPE2] has
                // item3preview=53.gif. The numbers run from 0 to 99 without a repeat.
                const std::string file = std::to_string(type * 25 + item);
                ini += "item" + n + "swf=" + file + ".swf\nitem" + n + "preview=" + file +
                       ".gif\nitem" + n + "ID=" + file + "\nitem" + n + "name=action\nitem" + n +
                       "tipmaxlen=40\nitem" + n + "defaulttip=%s hello\nitem" + n +
                       "showsize=300,200\n";
                Write(folder + "/VorMagicAction/" + file + ".gif", preview);
            }
        }
        Write(folder + "/config/actionconfig.ini", ini);
    }
    ~Install() {
        // The registry lives under the folder, so it is let go before the folder is deleted.
        SetRegistryFile("");
        std::filesystem::remove_all(folder);
    }
    static void Write(const std::string& path, const std::string& bytes) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
};

void CatalogueLoadAndPreload(benchmark::State& state) {
    Install install;
    for (auto _ : state) {
        // A new manager on each pass, so no catalogue is carried over from the pass before;
        // building and destroying it is part of the time.
        CActionManager manager(nullptr, nullptr, nullptr, nullptr);
        manager.LoadConfig();
        benchmark::DoNotOptimize(manager.Items().data());
        // 4 types of 25 items make 100. A load that fell short would otherwise pass for a fast
        // one.
        if (manager.Items().size() != 100 || !manager.Items().back().hasPreview)
            state.SkipWithError("the catalogue did not load");
    }
}
BENCHMARK(CatalogueLoadAndPreload)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void AvatarMessageOf64Records(benchmark::State& state) {
    // 64 records of 176 bytes, 11,264 in all. The fill leaves no zero byte anywhere in the body.
    std::vector<std::uint8_t> body(176 * 64, 0x41);
    for (auto _ : state) {
        auto records = ParseAvatarRecords(body);
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(AvatarMessageOf64Records)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
