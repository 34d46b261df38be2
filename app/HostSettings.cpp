/*
 * Defines the process-wide connection settings and page texts, and clears them together, each text
 * buffer through to its last byte.
 */
#include "app/HostSettings.h"

#include <cstring>

ConnectSettingsRecord ConnectSettings;
char GameAdvUrl[100];
char TableAdvUrl[100];
char PageUrl[100];
char HelpUrl[100];

void ResetHostSettings() {
    ConnectSettings = ConnectSettingsRecord{};
    std::memset(GameAdvUrl, 0, sizeof GameAdvUrl);
    std::memset(TableAdvUrl, 0, sizeof TableAdvUrl);
    std::memset(PageUrl, 0, sizeof PageUrl);
    std::memset(HelpUrl, 0, sizeof HelpUrl);
}
