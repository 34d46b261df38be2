#pragma once
// The example layout, made as a user makes one at a local table: the bar's 新建布局 stands the
// default army in the user's area, clicks on the board swap pieces into the deployment below,
// and the bar's 保存布局 saves it to the path the file dialog answers with. The game window runs
// on the headless backend with the repository's skin; the file dialog and the message boxes are
// the layer's scripted and recording doubles.
//
// The table's shared objects and words are reset before and after. Game thread only.

#include <string>
#include <vector>

namespace examplegen {

// The swaps that turn the default army into the example's, cells of the user's view as (x, y):
// the flag into the right headquarters behind three mines, the bombs to the second row, the
// commander to the front.
struct CellSwap {
    int firstX, firstY, secondX, secondY;
};
extern const std::vector<CellSwap> kExampleSwaps;

// Its file name in examples/.
constexpr const char* kLayoutFile = "opening.jqrd";

// Writes the layout to the GBK path; the skin is read from the repository at gbkSourceFolder
// (ending in a backslash). Empty on success, else what went wrong.
std::string WriteExampleLayout(const std::string& gbkPath, const std::string& gbkSourceFolder);

} // namespace examplegen
