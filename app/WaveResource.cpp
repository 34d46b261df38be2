#include "app/WaveResource.h"

#include "platform/sound/Sound.h"
#include "res/ModuleResources.h"

void PlayWaveResource(std::uint16_t id) {
    HRSRC resource = FindResource(nullptr, MAKEINTRESOURCE(id), "WAVE");
    const void* wave = resource ? LockResource(LoadResource(nullptr, resource)) : nullptr;
    // No data stops the sound that plays, as the system's player does.
    PlaySound(static_cast<const char*>(wave), nullptr, SND_MEMORY | SND_ASYNC | SND_NODEFAULT);
}
