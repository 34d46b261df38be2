#pragma once
// The magic actions as a hall installs them: a temporary install folder named by a registry file
// kept in a second temporary folder, holding config/actionconfig.ini and the (empty) action
// folder VorMagicAction. The caller adds the action files, and the show program VorFlashShow.exe
// where a case starts one.

#include "HallRegistry.h"
#include "TemporaryFolder.h"

#include <string>

inline void InstallActionCatalogue(const TemporaryFolder& registry, const TemporaryFolder& install,
                                   const std::string& catalogue) {
    UseHallInstallFolder(registry.Path() + "/registry", install.Path(),
                         {"config", "VorMagicAction"});
    install.Write("config/actionconfig.ini", catalogue);
}
