/*
 * Builds the Qt window harness, then installs Qt painting before handing the harness over.
 */
#include "BenchQt.h"

#include "platform/qt/paint/QtPainting.h"
#include "platform/qt/testing/QtWindowHarness.h"

std::unique_ptr<WindowTestDriver> MakeQtDriver() {
    auto driver = std::make_unique<QtWindowHarness>();
    InstallQtPainting();
    return driver;
}
