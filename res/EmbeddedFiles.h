#pragma once
// The resource files compiled into the program (generated from res/bitmaps, res/icons and
// res/waves at build time).

#include <cstddef>
#include <cstdint>

enum class ResourceType { Bitmap, Icon, Wave };

struct EmbeddedFile {
    ResourceType type;
    unsigned id;      // 0 for a named resource
    const char* name; // nullptr for a numbered one
    const std::uint8_t* data;
    std::size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;
