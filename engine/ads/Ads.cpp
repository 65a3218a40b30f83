/*
 * Owns the engine's advertising network, created on first use, and feeds it frame time from
 * heldFrame() or animate(). Both finish in track(), which calls the audio system only when the
 * full-screen state has changed since the last call.
 */
#include "engine/ads/Ads.h"

#include "engine/audio/AudioSystem.h"
#include "engine/ui/Ui.h"

namespace engine {

Ads::Ads(Engine& engine) : engine_(engine) {}

Ads::~Ads() = default;

AdNetwork& Ads::network() {
    if (!network_) network_ = std::make_unique<DemoAdNetwork>(engine_, defaultDemoMode);
    return *network_;
}

void Ads::install(std::unique_ptr<AdNetwork> network) { network_ = std::move(network); }

bool Ads::holdsWorld() const { return network_ && network_->showingFullScreen(); }

void Ads::track() {
    const bool holding = holdsWorld();
    if (holding != wasHolding_) engine_.system<AudioSystem>().setHeld(holding);
    wasHolding_ = holding;
}

void Ads::heldFrame(double frameSeconds) {
    // The advertisement's own buttons answer the pointer and the keys.
    Ui::processPointer(engine_);
    Ui::processKeys(engine_);
    network().update(frameSeconds);
    track();
}

// Returns early instead of creating a network, unlike heldFrame(), which goes through network().
void Ads::animate(double delta) {
    if (!network_) return;
    network_->update(delta);
    track();
}

} // namespace engine
