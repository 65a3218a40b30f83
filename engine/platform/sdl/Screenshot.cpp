/*
 * Copies the bound framebuffer into a picture and writes pictures out as PNG files. The two steps
 * share no state, and savePng takes whatever RGBA picture it is given.
 */
#include "engine/platform/sdl/Screenshot.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace engine {

Texture Screenshot::capture(int width, int height) {
    Texture out("screenshot", width, height);
    std::vector<uint8_t> rows(size_t(width) * height * 4);
    // Rows must be tightly packed to match stride: with an alignment of 8, a 3 pixel row of 12
    // bytes would be padded to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's rows start at the bottom.
    const size_t stride = size_t(width) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.pixels[size_t(y) * stride], &rows[size_t(height - 1 - y) * stride], stride);
    // Blending can leave partial alpha in the framebuffer, which would show as see-through areas
    // in the PNG.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return out;
}

bool Screenshot::savePng(const Texture& picture, const std::string& path, std::string& error) {
    if (picture.width <= 0 || picture.height <= 0 || picture.pixels.size() < size_t(picture.width) * picture.height * 4) {
        error = "empty picture";
        return false;
    }
    // The surface borrows the picture's pixels without copying, so the picture must outlive it.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(picture.pixels.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        error = std::string("cannot wrap the picture: ") + SDL_GetError();
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        error = "cannot write " + path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace engine
