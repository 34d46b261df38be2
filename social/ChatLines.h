#pragma once
// The lines the rest of the program writes into the chat pane of the main view: the red alert
// lines of the connection, the host's instant messages and the magic-action failures, and the
// host's advert link lines. Each does nothing when the view has no chat pane (or its control
// could not be made). Game thread only.

#include "app/ChatRecords.h"

#include <array>
#include <cstdint>
#include <string>

class CMainView;

// A line in red (colour 255) with the first two style words 1, the rest of the display record the
// default one.
void WriteAlertLine(CMainView& view, const std::string& gbkText);
// A link line from the hall's 44-byte display record (colour 0x00BBGGRR, as the hall gives it),
// the address and the text (GBK). The face is read within its field.
void WriteAdvertLine(CMainView& view, const std::array<std::uint8_t, 44>& display,
                     const std::string& gbkLink, const std::string& gbkText);
