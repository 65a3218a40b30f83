#pragma once
// Brings the preference store's changes to the disk at the engine's fixed points: about one
// second after a change (checked every frame), before a scene load, when the application
// loses focus, is minimised or quits, and when the engine goes.
#include "engine/core/Engine.h"

namespace engine {

class PreferenceFlusher : public EngineSystem {
public:
    // Hooks the engine; made once per engine with engine.system<PreferenceFlusher>().
    explicit PreferenceFlusher(Engine& engine);
    ~PreferenceFlusher() override;
    PreferenceFlusher(const PreferenceFlusher&) = delete;
    PreferenceFlusher& operator=(const PreferenceFlusher&) = delete;

    // Every frame: writes changes that have waited long enough.
    void animate(double delta) override;
    // Before a scene's objects go: writes every change.
    void beforeSceneUnload() override;

private:
    Engine& engine_;
    Signal<AppEvent>::Token appToken_ = 0;
};

} // namespace engine
