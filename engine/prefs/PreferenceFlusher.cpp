/*
 * Ties the store's flushes to the engine's life: the subscription made in the constructor lasts
 * until the destructor, which ends it and then flushes once more, so changes still waiting for the
 * timed flush are attempted too.
 */
#include "engine/prefs/PreferenceFlusher.h"

#include "engine/prefs/PreferenceStore.h"

namespace engine {

PreferenceFlusher::PreferenceFlusher(Engine& engine) : engine_(engine) {
    appToken_ = engine_.appEvents.subscribe([](AppEvent e) {
        if (e == AppEvent::FocusLost || e == AppEvent::Minimized || e == AppEvent::Quit)
            PreferenceStore::instance().flush();
    });
}

PreferenceFlusher::~PreferenceFlusher() {
    engine_.appEvents.unsubscribe(appToken_);
    PreferenceStore::instance().flush();
}

void PreferenceFlusher::animate(double /*delta*/) { PreferenceStore::instance().flushIfDue(); }

void PreferenceFlusher::beforeSceneUnload() { PreferenceStore::instance().flush(); }

} // namespace engine
