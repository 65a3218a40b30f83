#pragma once
// RGBA8 pictures made in code.
#include <cstdint>
#include <functional>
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

    // A picture may be painted the first time its pixels are needed (see paintLater): until
    // then `pixels` is empty and this paints them, once.
    std::function<void(Texture&)> painter;

    Texture() = default;
    Texture(std::string n, int w, int h) : name(std::move(n)), width(w), height(h), pixels(size_t(w) * h * 4, 255) {}
    void setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
    // The pixels, painted first if the picture was made to be painted later. Whoever reads
    // `pixels` of a picture that may be unpainted (a renderer uploading it) calls this.
    const std::vector<uint8_t>& painted();
    bool awaitingPaint() const;
};

using TexturePtr = std::shared_ptr<Texture>;

// A w x h picture whose pixels `paint` fills the first time they are needed, starting from
// opaque white as a new texture does: pictures of panels that are not shown yet cost nothing
// until they are. Painting is guarded, so a picture may be asked for from any thread.
TexturePtr paintLater(std::string name, int w, int h, std::function<void(Texture&)> paint);

// Paints pictures made by paintLater that are still waiting, oldest first, until
// `budgetSeconds` have passed (at least one is painted); returns how many may still wait.
// The window calls it in the spare time of its frames, so that a panel's first opening does
// not stall on painting.
size_t paintWaitingPictures(double budgetSeconds);

} // namespace engine
