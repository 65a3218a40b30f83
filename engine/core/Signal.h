/*
 * Keeps callbacks in a vector of slots tagged with rising tokens, and raises from a copy of that
 * vector while checking each slot against the live one.
 */
#pragma once
// A list of subscribers called in subscription order. Subscribe returns a token that
// unsubscribes. Safe against subscribing or unsubscribing while raising.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

template <typename... Args>
class Signal {
public:
    using Token = uint64_t;

    Token subscribe(std::function<void(Args...)> fn) {
        slots_.push_back({++next_, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return next_;
    }
    void unsubscribe(Token t) {
        for (auto it = slots_.begin(); it != slots_.end(); ++it)
            if (it->token == t) {
                slots_.erase(it);
                return;
            }
    }
    void raise(Args... args) {
        // A callback added during the raise waits for the next one. The copied shared_ptr keeps a
        // callable alive even if it unsubscribes itself mid-call.
        auto snapshot = slots_;
        for (auto& s : snapshot) {
            // Skips a subscriber that an earlier callback has just removed.
            if (isSubscribed(s.token)) (*s.fn)(args...);
        }
    }
    size_t size() const { return slots_.size(); }
    void clear() { slots_.clear(); }

private:
    bool isSubscribed(Token t) const {
        for (auto& s : slots_)
            if (s.token == t) return true;
        return false;
    }
    struct Slot {
        Token token;
        std::shared_ptr<std::function<void(Args...)>> fn;
    };
    std::vector<Slot> slots_;
    // Not reset by clear(), so an old token cannot match a later subscriber.
    Token next_ = 0;
};

} // namespace engine
