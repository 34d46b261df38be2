# Shell services: the registry store, private-profile files, the executable's own path, folders,
# and (with ALSA) sounds.
target_sources(platform PRIVATE
  files/Directory.cpp
  files/Module.cpp
  files/PrivateProfile.cpp
  files/Registry.cpp
)

# Sounds go out through ALSA (Qt has no low-latency in-memory wave player without its multimedia
# module; libasound is what PulseAudio and PipeWire serve on desktops).
find_package(ALSA REQUIRED)
find_package(Threads REQUIRED)
target_sources(platform PRIVATE sound/Sound.cpp sound/AlsaSoundOutput.cpp)
target_link_libraries(platform PRIVATE ALSA::ALSA Threads::Threads)
