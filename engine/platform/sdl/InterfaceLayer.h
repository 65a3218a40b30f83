#pragma once
// Keeps the part of the interface that stands still from one frame to the next in a picture of
// its own, so that a moving world under a panel costs one pass (the world's picture with the
// interface's over it) plus whatever of the interface changes, instead of the world's stretch
// plus every layer of the interface. Shared by the desktop's and the browser's frame loops.
#include <cstddef>
#include <cstdint>

namespace engine {

class GlRenderer;
class UiRenderer;

class InterfaceLayer {
public:
    // Windows' worth of interface pixels that make keeping them in a picture pay (measured on
    // llvmpipe: the menu's 0.6 windows come out cheaper that way, the run's HUD of 0.3 not).
    static constexpr double kWorthWindows = 0.5;

    // Puts the frame on the default framebuffer from the world's picture of the last draw()
    // and the prepared interface, through the interface's picture where that pays: its leading
    // items that showed the same in the last frame go into it (made again when one of them
    // changes, or when a good deal more has stood still), and the items after them are drawn
    // over. False when the frame is left to the caller (nothing drawn): the world is not in
    // its picture, too little of the interface stands still, or the picture cannot be made.
    bool compose(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH);
    // Forgets the picture (a frame that was put together otherwise).
    void drop() { items_ = 0; }
    // Leading items held in the picture (0: none).
    size_t heldItems() const { return items_; }

private:
    size_t items_ = 0;
    uint64_t signature_ = 0;
};

} // namespace engine
