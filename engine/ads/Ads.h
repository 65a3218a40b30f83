#pragma once
// The advertising network of an engine: the demo network unless another one is installed
// (tests install a FakeAdNetwork). While a full-screen advertisement shows, it holds the world
// (no game time passes, nothing of the game runs) and silences the sound, as a phone suspends
// the game under the advertiser's screen; the network itself and the UI keys and pointer (for
// the advertisement's own buttons) keep going. Engine::system<Ads>().
#include "engine/ads/AdNetwork.h"
#include "engine/ads/DemoAdNetwork.h"
#include "engine/core/Engine.h"

#include <memory>

namespace engine {

class Ads : public EngineSystem {
public:
    // How the demo network made by default behaves (set from --ads or BAZAAR_RUNNER_ADS).
    static inline DemoAdMode defaultDemoMode = DemoAdMode::Fill;

    explicit Ads(Engine& engine);
    ~Ads() override;

    // The installed network (made on first use: a DemoAdNetwork in defaultDemoMode).
    AdNetwork& network();
    // Replaces the network (before anything has used it).
    void install(std::unique_ptr<AdNetwork> network);

    bool holdsWorld() const override;
    void heldFrame(double frameSeconds) override;
    void animate(double delta) override;

private:
    void track();

    Engine& engine_;
    std::unique_ptr<AdNetwork> network_;
    bool wasHolding_ = false;
};

} // namespace engine
