# Shell services: the registry store, private-profile files, the executable's own path, folders,
# and (with ALSA) sounds.
target_sources(platform PRIVATE
  Directory.cpp
  Module.cpp
  PrivateProfile.cpp
  Registry.cpp
)
