/*
 * Gives a behaviour short ways to the services of its object's engine, and keeps its live state in
 * step with its enabled flag. Timed work is handed to the engine, which comes back through runCall
 * with the name of a registered operation.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
Engine& Component::engine() const { return owner_->engine(); }
const Time& Component::time() const { return owner_->engine().time(); }
Input& Component::input() const { return owner_->engine().input(); }
Random& Component::random() const { return owner_->engine().random(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before creation the flag is just stored; Engine::runCreated reads it later and makes the
    // first onEnabled call.
    if (!created_ || removed_) return;
    const bool shouldLive = e && owner_->activeInHierarchy() && !owner_->pendingRemoval();
    if (shouldLive && !live_) {
        // Set before the hook, so a setEnabled call made inside it compares against the new state.
        live_ = true;
        onEnabled();
    } else if (!shouldLive && live_) {
        live_ = false;
        onDisabled();
    }
}

// The stored flag stays true between Engine::destroy and the removal pass, hence the second test.
bool Component::isLive() const { return live_ && !owner_->pendingRemoval(); }

void Component::startRoutine(Routine routine) { engine().startRoutine(owner_, std::move(routine)); }

void Component::invoke(const std::string& name, double delaySeconds) { engine().invoke(this, name, delaySeconds); }

bool Component::isInvoking(const std::string& name) const { return engine().isInvoking(this, name); }

void Component::cancelInvokes() { engine().cancelInvokes(this); }

void Component::runCall(const std::string& name) {
    auto it = calls_.find(name);
    if (it != calls_.end()) it->second();
}

} // namespace engine
