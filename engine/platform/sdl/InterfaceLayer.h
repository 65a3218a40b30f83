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
    // The same for a picture of a still run of items further up (laid over what is drawn
    // under it with blending), which costs a blended pass over the whole window.
    static constexpr double kRunWorthWindows = 1.0;
    // Frames the leading part must stand still, drawing a good deal more than a held run,
    // before the picture goes over to it.
    static constexpr int kCalmFrames = 30;

    // Puts the frame on the default framebuffer from the world's picture of the last draw()
    // and the prepared interface, through the interface's picture where that pays: its leading
    // items that showed the same in the last frame go into it (made again when one of them
    // changes, or when a good deal more has stood still), and the items after them are drawn
    // over. When the still part lies further up instead (a panel over a count going up under
    // it, with coins flying over it), the world is stretched, the items under the still run
    // drawn, the run's picture laid over them and the items above drawn. False when the frame is left to the caller (nothing drawn): the world is not in
    // its picture, too little of the interface stands still, or the picture cannot be made.
    bool compose(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH);
    // Forgets the picture (a frame that was put together otherwise).
    void drop() { items_ = 0; }
    // Items held in the picture (0: none).
    size_t heldItems() const { return items_; }

private:
    bool composeRun(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH);
    // The picture holds a run further up that shows what it showed.
    bool runHolds(const GlRenderer& renderer, const UiRenderer& ui) const;

    // The picture holds items [from_, from_ + items_): the leading ones (from_ 0, not run_),
    // or a run further up (run_).
    size_t items_ = 0, from_ = 0;
    bool run_ = false;
    int calmFrames_ = 0;
    uint64_t signature_ = 0;
};

} // namespace engine
