#pragma once
// RGBA8 pictures made in code.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // RGBA, rows from the top
    bool filterLinear = true;
    bool repeat = true;
    uint64_t version = 1;        // grows when the pixels change

    Texture() = default;
    Texture(std::string n, int w, int h) : name(std::move(n)), width(w), height(h), pixels(size_t(w) * h * 4, 255) {}
    void setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
};

using TexturePtr = std::shared_ptr<Texture>;

} // namespace engine
