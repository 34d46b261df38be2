#include "window/BoardStateFile.h"

#include "model/ArmyDiagram.h"
#include "model/BoardStateText.h"
#include "model/PlayerManager.h"
#include "model/SingletonGameParas.h"
#include "platform/base/DebugOutput.h"
#include "platform/files/ReplaceFile.h"

#include <utility>

namespace {

std::string g_path;
std::uint64_t g_handled = 0;

} // namespace

void SetBoardStateFile(std::string posixPath) {
    g_path = std::move(posixPath);
    g_handled = 0;
}

const std::string& GetBoardStateFile() {
    return g_path;
}

void WriteBoardStateFile(std::int16_t messageType) {
    if (g_path.empty())
        return;
    ++g_handled;
    const std::string text =
        BoardStateText(*CSingletonGameParas::getDiagram(), *CSingletonGameParas::getPlayerManager(),
                       g_handled, messageType);
    if (!ReplaceFileContents(g_path, text))
        OutputDebugString(("board state: cannot write " + g_path + "\n").c_str());
}
