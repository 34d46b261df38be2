#pragma once
// What the hall hands over for the connection and the pages, process-wide: written by the host
// object's setters, read by the connection code and the panes. Each value keeps what its setter
// wrote last; nothing resets them while the process runs. Game thread only.

#include <cstdint>
#include <string>

struct ConnectSettingsRecord {
    std::string serverAddress;
    std::int32_t serverPort = 0;
    std::string proxyAddress;
    std::int32_t proxyPort = 0;
    std::int32_t useProxy = 0;
    std::int16_t socks4 = 0;
    std::int32_t proxyAuthentication = 0;
    std::string proxyUser;
    std::string proxyPassword;
};

extern ConnectSettingsRecord ConnectSettings;

// 100-byte texts, always terminated within the buffer.
extern char GameAdvUrl[100];
extern char TableAdvUrl[100];
extern char PageUrl[100];
extern char HelpUrl[100];

// Back to the start values (tests).
void ResetHostSettings();
