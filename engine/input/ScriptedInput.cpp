#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace engine {

bool ScriptedInput::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the input file " + path;
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), path, error);
}

bool ScriptedInput::parse(const std::string& text, const std::string& sourceName, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++lineNo;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        std::istringstream ls(line);
        double t;
        std::string verb;
        if (!(ls >> t)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            return fail("expected a time in seconds at the start of the line");
        }
        if (t < 0) return fail("a negative time");
        if (!(ls >> verb)) return fail("expected an event after the time");
        Event e;
        e.time = t;
        auto readXY = [&]() { return static_cast<bool>(ls >> e.position.x >> e.position.y); };
        if (verb == "down" || verb == "move" || verb == "up") {
            e.kind = verb == "down" ? Kind::PointerDown : verb == "move" ? Kind::PointerMove : Kind::PointerUp;
            if (!readXY()) return fail("'" + verb + "' needs x and y in pixels");
            add(e);
        } else if (verb == "touch-began" || verb == "touch-moved" || verb == "touch-ended" || verb == "touch-canceled") {
            e.kind = verb == "touch-began"   ? Kind::TouchBegan
                     : verb == "touch-moved" ? Kind::TouchMoved
                     : verb == "touch-ended" ? Kind::TouchEnded
                                             : Kind::TouchCanceled;
            if (!(ls >> e.finger) || !readXY()) return fail("'" + verb + "' needs a finger id, x and y");
            add(e);
        } else if (verb == "key-down" || verb == "key-up") {
            std::string name;
            if (!(ls >> name)) return fail("'" + verb + "' needs a key name");
            e.kind = verb == "key-down" ? Kind::KeyDown : Kind::KeyUp;
            e.key = keyFromName(name);
            if (e.key == Key::Count) return fail("unknown key '" + name + "'");
            add(e);
        } else if (verb == "swipe") {
            Vec2 from, to;
            double seconds = 0.1;
            if (!(ls >> from.x >> from.y >> to.x >> to.y)) return fail("'swipe' needs x0 y0 x1 y1 [seconds]");
            if (!(ls >> seconds)) seconds = 0.1;
            addSwipe(t, from, to, seconds);
        } else {
            return fail("unknown event '" + verb + "'");
        }
    }
    return true;
}

void ScriptedInput::add(const Event& e) {
    events_.push_back(e);
    sortPending();
}

void ScriptedInput::sortPending() {
    std::stable_sort(events_.begin() + static_cast<long>(next_), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
}

void ScriptedInput::addSwipe(double startTime, const Vec2& from, const Vec2& to, double seconds) {
    const int steps = 4;
    add({startTime, Kind::PointerDown, from});
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        add({startTime + seconds * f, Kind::PointerMove, from + (to - from) * f});
    }
    add({startTime + seconds + 1e-6, Kind::PointerUp, to});
}

void ScriptedInput::addKey(double time, Key k, bool down) {
    Event e;
    e.time = time;
    e.kind = down ? Kind::KeyDown : Kind::KeyUp;
    e.key = k;
    add(e);
}

void ScriptedInput::feed(double gameTime, Input& input) {
    while (next_ < events_.size() && events_[next_].time <= gameTime + 1e-9) {
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::PointerDown: input.pointerDown(e.position); break;
        case Kind::PointerMove: input.pointerMove(e.position); break;
        case Kind::PointerUp: input.pointerUp(e.position); break;
        case Kind::TouchBegan: input.touchBegan(e.finger, e.position); break;
        case Kind::TouchMoved: input.touchMoved(e.finger, e.position); break;
        case Kind::TouchEnded: input.touchEnded(e.finger, e.position); break;
        case Kind::TouchCanceled: input.touchCanceled(e.finger, e.position); break;
        case Kind::KeyDown: input.keyDown(e.key); break;
        case Kind::KeyUp: input.keyUp(e.key); break;
        }
    }
}

} // namespace engine
