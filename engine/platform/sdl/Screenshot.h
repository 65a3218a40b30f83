#pragma once
// PNG pictures of what was drawn.
#include "engine/render/Texture.h"

#include <string>

namespace engine {

class Screenshot {
public:
    // Reads the bound framebuffer (width x height pixels, GL current) into an RGBA picture,
    // rows from the top, fully opaque.
    static Texture capture(int width, int height);
    // Writes an RGBA picture as a PNG file. False with a message on failure.
    static bool savePng(const Texture& picture, const std::string& path, std::string& error);
};

} // namespace engine
