// Files built into the executable (the button glyphs and the icon's
// pictures, made by the same tools from the same pixel maps as the Windows
// resources and the installed icons).
#pragma once
#include <cstddef>

namespace qtbackend {

struct EmbeddedFile {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

extern const EmbeddedFile kEmbedded[];
extern const std::size_t kEmbeddedCount;

// Null when no file of that name was built in.
const EmbeddedFile* FindEmbedded(const char* name);

}  // namespace qtbackend
