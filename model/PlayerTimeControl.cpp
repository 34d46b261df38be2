/*
 * Keeps the clock in a file-local owning pointer, so pointers from Instance() dangle once
 * ReleaseInstance() has run.
 */
#include "model/PlayerTimeControl.h"

#include <memory>

namespace {
std::unique_ptr<CPlayerTimeControl> g_instance;
}

CPlayerTimeControl* CPlayerTimeControl::Instance() {
    if (!g_instance)
        g_instance = std::make_unique<CPlayerTimeControl>();
    return g_instance.get();
}

void CPlayerTimeControl::ReleaseInstance() {
    g_instance.reset();
}
