#pragma once
// The user's options, process-wide, kept in chnGame.ini in the executable's folder, section
// "reverovazodevizi". The layout folder ManualPath lives beside the layout files' code
// (model/ResumeManager.h). Game thread only.

#include <cstdint>
#include <string>

extern std::uint8_t SoundOn;       // 1 sounds are played (initial 1)
extern std::uint8_t ShowOnTop;     // 1 the game window stays above others (initial 0)
extern std::int16_t SaveType;      // 1 save records, 2 ask, 3 do not save (initial 1)
extern std::string PictureDllPath; // the hall's picture library (initial empty)

// The hall's head-picture library below the hall's install folder (see app/HeadPicList.h).
inline constexpr const char* kPictureStyleFolder = "room\\";
inline constexpr const char* kPictureLibraryName = "headpics";

// Reads the options; a missing file or key keeps the current value. Afterwards an empty
// ManualPath is the executable's folder + "经典布局\" and, when the file opened, an empty
// PictureDllPath the folder above the executable's + kPictureStyleFolder +
// kPictureLibraryName. Always true.
bool LoadGameOptions();
// Writes the five options; a file that cannot be created is silently not written. Always true.
bool SaveGameOptions();

// Puts the options back to their start values (tests).
void ResetGameOptions();
