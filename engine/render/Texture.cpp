/*
 * Writes single pixels into a texture's byte buffer and counts each write as a change.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <string>

namespace engine {

void Texture::setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // The buffer length is checked too, because the public width, height and pixels can disagree.
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.size() < size_t(width) * height * 4)
        fatalError("Texture::setPixel: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside '" +
                   name + "' (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    ++version;
}

} // namespace engine
