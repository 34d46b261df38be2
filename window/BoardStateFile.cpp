/*
 * Holds the state file's path in one module variable and, on request, turns the shared diagram and
 * player manager into text that replaces the file. A failed write reaches the debug output alone,
 * and the next call simply tries again.
 */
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

} // namespace

void SetBoardStateFile(std::string posixPath) {
    g_path = std::move(posixPath);
}

const std::string& GetBoardStateFile() {
    return g_path;
}

void WriteBoardStateFile() {
    if (g_path.empty())
        return;
    const std::string text = BoardStateText(*CSingletonGameParas::getDiagram(),
                                            *CSingletonGameParas::getPlayerManager());
    if (!ReplaceFileContents(g_path, text))
        OutputDebugString(("board state: cannot write " + g_path + "\n").c_str());
}
