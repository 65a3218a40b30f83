#pragma once
// Timestamped input events fed to Input at the start of each frame; read from a text file
// (format in the README) or added by tests.
#include "engine/input/Input.h"

#include <string>
#include <vector>

namespace engine {

class ScriptedInput {
public:
    enum class Kind { PointerDown, PointerMove, PointerUp, TouchBegan, TouchMoved, TouchEnded, TouchCanceled, KeyDown, KeyUp, PadDown, PadUp, PadAxis, PadAdded, PadRemoved };
    struct Event {
        double time = 0;
        Kind kind = Kind::PointerDown;
        Vec2 position{0.0};
        int finger = 0;
        Key key = Key::Count;
        // Pad events: the button, or the axis and its value.
        PadButton button = PadButton::Count;
        engine::PadAxis axis = engine::PadAxis::Count;
        double value = 0.0;
    };

    // Largest input file read, in bytes (about ten million events).
    static constexpr size_t maxFileBytes = size_t(256) << 20;

    // Parses an input file (a regular file or a pipe of at most maxFileBytes). On failure
    // returns false and sets error to a message naming the file and line.
    bool loadFile(const std::string& path, std::string& error);
    // Parses the text of an input file (same rules as loadFile). Lines end in LF, CRLF or a
    // lone CR; a NUL byte, a bad number or text after an event is an error.
    bool parse(const std::string& text, const std::string& sourceName, std::string& error);

    void add(const Event& e);
    // A press at from, moved to `to` over `seconds` in a few steps, then released.
    void addSwipe(double startTime, const Vec2& from, const Vec2& to, double seconds = 0.1);
    void addKey(double time, Key k, bool down);

    // Feeds every event due by this game time into the input state, in time order. The first
    // finger down drives the primary pointer until it lifts, as a finger on a touch screen does.
    void feed(double gameTime, Input& input);
    bool finished() const { return next_ >= events_.size(); }
    size_t size() const { return events_.size(); }

private:
    void sortPending();
    std::vector<Event> events_;
    size_t next_ = 0;
    // False once an event was added before an earlier one: the pending ones are sorted when
    // they are next fed (once, however many were added).
    bool sorted_ = true;
    // The finger that drives the primary pointer, or -1.
    int primaryFinger_ = -1;
};

} // namespace engine
