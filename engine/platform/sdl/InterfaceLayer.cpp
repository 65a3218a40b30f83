#include "engine/platform/sdl/InterfaceLayer.h"

#include "engine/platform/sdl/GlRenderer.h"
#include "engine/platform/sdl/UiRenderer.h"

namespace engine {

bool InterfaceLayer::compose(GlRenderer& renderer, UiRenderer& ui, int drawableW, int drawableH) {
    const size_t items = ui.itemCount();
    bool held = renderer.worldInPicture() && items_ > 0 && items_ <= items && ui.leadingSignature(items_) == signature_;
    const size_t still = ui.stillItems();
    const double stillWindows = ui.leadingWindows(still);
    // A picture that holds is made again only for a good deal more of the interface, so an
    // item that changes every other frame does not have it made in every frame.
    const bool worthIt = held ? stillWindows - ui.leadingWindows(items_) >= kWorthWindows : stillWindows >= kWorthWindows;
    if (worthIt && renderer.beginInterfaceLayer(drawableW, drawableH)) {
        ui.submitItems(0, still);
        items_ = still;
        signature_ = ui.leadingSignature(still);
        held = true;
    }
    if (!held) {
        items_ = 0;
        return false;
    }
    renderer.presentWorldUnderLayer(drawableW, drawableH);
    ui.submitItems(items_, items);
    return true;
}

} // namespace engine
