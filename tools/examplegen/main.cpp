// junqi_examplegen <folder>: writes the example game and layout into the folder (examples/ of
// the repository, or a folder to compare with it), each by the project's own code.
#include "ExampleGame.h"
#include "ExampleLayout.h"

#include "platform/base/Path.h"

#include <cstdio>
#include <filesystem>
#include <string>

// Exits with 2 for wrong usage, 1 when a step fails and 0 when both files are written. The game is
// written before the layout is tried, so a failed layout leaves the game file in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: junqi_examplegen <folder>\n");
        return 2;
    }
    const std::string folder = std::filesystem::absolute(argv[1]).string();
    // A folder that cannot be made is not reported here; it shows when the first file cannot be
    // written.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // The added slash becomes the closing backslash that WriteExampleLayout needs to append file
    // names.
    const std::string sources = WindowsPathFromPosix(JUNQI_SOURCE_DIR "/");

    const examplegen::ExampleGame game = examplegen::PlayExampleGame(examplegen::kExampleSeed);
    // An empty move list is how a failed game is reported, so it is checked before writing.
    if (game.record.moves.empty()) {
        std::fprintf(stderr, "junqi_examplegen: the seeded game did not show every outcome\n");
        return 1;
    }
    const std::string gamePath = WindowsPathFromPosix(folder + "/" + examplegen::kGameFile);
    if (!examplegen::WriteGameRecord(game.record, gamePath)) {
        std::fprintf(stderr, "junqi_examplegen: cannot write %s\n", gamePath.c_str());
        return 1;
    }
    const std::string failure = examplegen::WriteExampleLayout(
        WindowsPathFromPosix(folder + "/" + examplegen::kLayoutFile), sources);
    if (!failure.empty()) {
        std::fprintf(stderr, "junqi_examplegen: the layout: %s\n", failure.c_str());
        return 1;
    }
    std::printf("%s: %zu moves; %s\n", examplegen::kGameFile, game.record.moves.size(),
                examplegen::kLayoutFile);
    return 0;
}
