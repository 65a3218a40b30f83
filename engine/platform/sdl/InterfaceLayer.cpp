#include "engine/platform/sdl/InterfaceLayer.h"

#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/UiRenderer.h"

namespace engine {

bool InterfaceLayer::compose(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH) {
    const size_t items = ui.itemCount();
    // A still run that holds is kept (a count under a panel changes now and then, and the
    // whole interface stands still in between: that must not make a picture each way in turn).
    // It gives way to the leading part once that has drawn a good deal more for a while.
    if (runHolds(renderer, ui)) {
        const bool leadingBetter = ui.leadingWindows(ui.stillItems()) >= ui.runWindows(from_, from_ + items_) + kWorthWindows;
        calmFrames_ = leadingBetter ? calmFrames_ + 1 : 0;
        if (calmFrames_ < kCalmFrames) return composeRun(renderer, ui, drawableW, drawableH);
        run_ = false;
        items_ = 0;
    }
    calmFrames_ = 0;
    bool held = renderer.worldInPicture() && !run_ && items_ > 0 && items_ <= items && ui.leadingSignature(items_) == signature_;
    const size_t still = ui.stillItems();
    const double stillWindows = ui.leadingWindows(still);
    // A picture that holds is made again only for a good deal more of the interface, so an
    // item that changes every other frame does not have it made in every frame.
    const bool worthIt = held ? stillWindows - ui.leadingWindows(items_) >= kWorthWindows : stillWindows >= kWorthWindows;
    if (worthIt && renderer.beginInterfaceLayer(drawableW, drawableH)) {
        ui.submitItems(0, still);
        items_ = still;
        from_ = 0;
        run_ = false;
        signature_ = ui.leadingSignature(still);
        held = true;
    }
    if (!held) return composeRun(renderer, ui, drawableW, drawableH);
    renderer.presentWorldUnderLayer(drawableW, drawableH);
    ui.submitItems(items_, items);
    return true;
}

bool InterfaceLayer::runHolds(const GlRenderer& renderer, const UiRenderer& ui) const {
    return run_ && renderer.worldInPicture() && items_ > 0 && from_ + items_ <= ui.itemCount() &&
           ui.runSignature(from_, from_ + items_) == signature_;
}

bool InterfaceLayer::composeRun(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH) {
    const size_t items = ui.itemCount();
    bool held = runHolds(renderer, ui);
    size_t from = 0, to = 0;
    ui.stillRun(from, to);
    if (!held && ui.runWindows(from, to) >= kRunWorthWindows && renderer.beginInterfaceLayer(drawableW, drawableH)) {
        ui.submitItems(from, to);
        items_ = to - from;
        from_ = from;
        run_ = true;
        signature_ = ui.runSignature(from, to);
        held = true;
    }
    if (!held) {
        items_ = 0;
        run_ = false;
        return false;
    }
    renderer.presentWorld(drawableW, drawableH);
    ui.submitItems(0, from_);
    renderer.blendInterfaceLayer(drawableW, drawableH);
    ui.submitItems(from_ + items_, items);
    return true;
}

} // namespace engine
