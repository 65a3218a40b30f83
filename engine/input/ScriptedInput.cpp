/*
 * Turns a text script of timed pointer, touch, key and pad events into a queue and plays it into
 * Input as game time passes. loadFile() reads the text and hands it to parse(), which checks each
 * line and queues its events through add(); addSwipe() and addKey() fill the same queue from code.
 * feed() first sorts what is still pending, then delivers the events that are due. next_ parts the
 * played events from the pending ones, and primaryFinger_ remembers between frames which scripted
 * finger also drives the pointer.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/QuotedText.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

namespace engine {
namespace {

// The longest swipe an input file may ask for, in seconds.
constexpr double maxSwipeSeconds = 60.0;

// A finite decimal number filling the whole token (no hex, NaN or infinity).
bool toNumber(std::string_view token, double& out) {
    if (token.empty()) return false;
    // from_chars would accept "inf" and "nan", so the first character after an optional minus must
    // be a digit or a dot. This also refuses a leading plus and a lone "-".
    const char first = token[0] == '-' && token.size() > 1 ? token[1] : token[0];
    if (!((first >= '0' && first <= '9') || first == '.')) return false;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), out, std::chars_format::general);
    // Stopping short of the token's end is a failure: "0x10" reads as 0 and halts at the x. A
    // value too large for a double fails through r.ec.
    return r.ec == std::errc() && r.ptr == token.data() + token.size() && std::isfinite(out);
}

bool toInt(std::string_view token, int& out) {
    if (token.empty()) return false;
    const auto r = std::from_chars(token.data(), token.data() + token.size(), out, 10);
    return r.ec == std::errc() && r.ptr == token.data() + token.size();
}

// The blank-separated words of a line, up to a "#" comment.
std::vector<std::string_view> words(std::string_view line) {
    // The words are views into the line, so the text behind it must outlive them. A "#" ends the
    // line even inside a word: "up#1" gives just "up".
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i >= line.size() || line[i] == '#') break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '#') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

} // namespace

bool ScriptedInput::loadFile(const std::string& path, std::string& error) {
    struct stat st;
    // Directories, devices and sockets are turned away before fopen(), since some can be opened
    // and then fail or never end on reading. When stat() itself fails, fopen() below gets to
    // report the problem.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            error = "the input file " + path + " is a directory";
            return false;
        }
        if (!S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode)) {
            error = "the input file " + path + " is a device or socket, not a file or pipe";
            return false;
        }
    }
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        error = "cannot read the input file " + path;
        return false;
    }
    // A pipe may never end: what is read is held to a limit far above any real script.
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
        // Checked before appending, so text never grows past maxFileBytes.
        if (text.size() + n > maxFileBytes) {
            std::fclose(in);
            error = "the input file " + path + " is larger than " + std::to_string(maxFileBytes >> 20) + " MiB";
            return false;
        }
        text.append(buffer, n);
    }
    // fread() returns 0 both at the end and on an error; only ferror() tells them apart, and it
    // must be asked before the file is closed.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        error = "cannot read the input file " + path;
        return false;
    }
    return parse(text, path, error);
}

// Stops at the first bad line. Events queued before that point stay in the queue, so a false
// result does not mean that nothing was added.
bool ScriptedInput::parse(const std::string& text, const std::string& sourceName, std::string& error) {
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = sourceName + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    // A byte order mark some editors put at the start of a UTF-8 file is no part of the text.
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (pos < text.size()) {
        // A line ends at LF, CRLF or a lone CR.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string_view line(text.data() + pos, end - pos);
        // Steps over exactly one line ending, so that blank lines still count in lineNo. For CRLF
        // the first test skips the CR and the second the LF after it; for two LFs in a row only
        // the first is skipped, as pos has then moved past end.
        pos = end;
        if (pos < text.size() && text[pos] == '\r') ++pos;
        if (pos < text.size() && text[pos] == '\n' && (pos == end || text[pos - 1] == '\r')) ++pos;
        ++lineNo;

        if (line.find('\0') != std::string_view::npos) return fail("a NUL byte in the line");
        const std::vector<std::string_view> w = words(line);
        if (w.empty()) continue;
        double t = 0;
        if (!toNumber(w[0], t)) return fail("expected a time in seconds at the start of the line, not " + quotedText(w[0]));
        if (t < 0) return fail("a negative time");
        if (w.size() < 2) return fail("expected an event after the time");
        const std::string verb(w[1]);
        // Number of words the event takes after the time and the verb (a swipe's last one is optional).
        size_t used = 2;
        // Moves used on only when the word is a valid number. The check for leftover words at the
        // end of the loop relies on used counting just the words taken.
        auto number = [&](double& out) {
            if (used >= w.size() || !toNumber(w[used], out)) return false;
            ++used;
            return true;
        };
        Event e;
        e.time = t;
        auto readXY = [&]() { return number(e.position.x) && number(e.position.y); };
        if (verb == "down" || verb == "move" || verb == "up") {
            e.kind = verb == "down" ? Kind::PointerDown : verb == "move" ? Kind::PointerMove : Kind::PointerUp;
            if (!readXY()) return fail("'" + verb + "' needs x and y in pixels");
            add(e);
        } else if (verb == "touch-began" || verb == "touch-moved" || verb == "touch-ended" || verb == "touch-canceled") {
            e.kind = verb == "touch-began"   ? Kind::TouchBegan
                     : verb == "touch-moved" ? Kind::TouchMoved
                     : verb == "touch-ended" ? Kind::TouchEnded
                                             : Kind::TouchCanceled;
            // Negative ids are refused because feed() uses a negative primaryFinger_ to mean that
            // no finger drives the pointer.
            if (used >= w.size() || !toInt(w[used], e.finger) || e.finger < 0) return fail("'" + verb + "' needs a finger id, x and y");
            ++used;
            if (!readXY()) return fail("'" + verb + "' needs a finger id, x and y");
            add(e);
        } else if (verb == "key-down" || verb == "key-up") {
            if (used >= w.size()) return fail("'" + verb + "' needs a key name");
            const std::string name(w[used++]);
            e.kind = verb == "key-down" ? Kind::KeyDown : Kind::KeyUp;
            e.key = keyFromName(name);
            if (e.key == Key::Count) return fail("unknown key " + quotedText(name));
            add(e);
        } else if (verb == "pad-down" || verb == "pad-up") {
            if (used >= w.size()) return fail("'" + verb + "' needs a pad button name");
            const std::string name(w[used++]);
            e.kind = verb == "pad-down" ? Kind::PadDown : Kind::PadUp;
            e.button = padButtonFromName(name);
            if (e.button == PadButton::Count) return fail("unknown pad button " + quotedText(name));
            add(e);
        } else if (verb == "pad-axis") {
            if (used >= w.size()) return fail("'pad-axis' needs an axis name and a value");
            const std::string name(w[used++]);
            e.kind = Kind::PadAxis;
            e.axis = padAxisFromName(name);
            if (e.axis == engine::PadAxis::Count) return fail("unknown pad axis " + quotedText(name));
            // A value out of range is an error here, although Gamepad would clamp it, so a
            // mistyped script is reported with its line.
            if (!number(e.value) || e.value < -1.0 || e.value > 1.0) return fail("'pad-axis' needs a value from -1 to 1");
            // A trigger is pressed from 0 (let go) to 1 (fully in).
            if ((e.axis == engine::PadAxis::TriggerLeft || e.axis == engine::PadAxis::TriggerRight) && e.value < 0.0)
                return fail("'pad-axis' needs a value from 0 to 1 for a trigger");
            add(e);
        } else if (verb == "pad-added" || verb == "pad-removed") {
            e.kind = verb == "pad-added" ? Kind::PadAdded : Kind::PadRemoved;
            add(e);
        } else if (verb == "swipe") {
            Vec2 from, to;
            double seconds = 0.1;
            if (!number(from.x) || !number(from.y) || !number(to.x) || !number(to.y))
                return fail("'swipe' needs x0 y0 x1 y1 [seconds]");
            if (used < w.size()) {
                // Kept before number() runs, because a number that parses but is out of range has
                // already moved used past the word the message must quote.
                const std::string_view length = w[used];
                if (!number(seconds) || seconds <= 0 || seconds > maxSwipeSeconds)
                    return fail("a swipe's length must be seconds above 0 and at most 60, not " + quotedText(length));
            }
            addSwipe(t, from, to, seconds);
        } else {
            return fail("unknown event " + quotedText(verb));
        }
        if (used < w.size()) return fail("unexpected text " + quotedText(w[used]) + " after the event");
    }
    return true;
}

void ScriptedInput::add(const Event& e) {
    // While sorted_ holds, the last pending event is the latest, so comparing with it alone is
    // enough: times 1, 3, 2 clear the flag at 2. Played events don't count; an event earlier than
    // those is simply due at the next feed().
    if (events_.size() > next_ && e.time < events_.back().time) sorted_ = false;
    events_.push_back(e);
}

void ScriptedInput::sortPending() {
    if (sorted_) return;
    // The sort must be stable: a press and a release with the same time have to stay in the order
    // they were added. It starts at next_ so that played events stay behind the mark and are not
    // delivered again.
    std::stable_sort(events_.begin() + static_cast<long>(next_), events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    sorted_ = true;
}

// The moves are evenly spaced and the last one lands on the end point. A swipe from x 0 to 100
// starting at 2 s and lasting 0.1 s moves to 25 at 2.025 s, 50 at 2.05 s, 75 at 2.075 s and 100 at
// 2.1 s.
void ScriptedInput::addSwipe(double startTime, const Vec2& from, const Vec2& to, double seconds) {
    const int steps = 4;
    add({startTime, Kind::PointerDown, from});
    for (int i = 1; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        add({startTime + seconds * f, Kind::PointerMove, from + (to - from) * f});
    }
    // The release sorts after the last move. The gap is also wider than the tolerance in feed(),
    // so a frame exactly at the end time plays the move and leaves the release to a later frame.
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
    sortPending();
    // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 add up to slightly
    // less than 1, yet an event at 1.0 still plays in that frame. After a long frame several
    // events are delivered at once, in time order.
    while (next_ < events_.size() && events_[next_].time <= gameTime + 1e-9) {
        // e refers into events_, so nothing in this loop may add events; growing the vector would
        // leave it dangling.
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::PointerDown: input.pointerDown(e.position); break;
        case Kind::PointerMove: input.pointerMove(e.position); break;
        case Kind::PointerUp: input.pointerUp(e.position); break;
        case Kind::TouchBegan:
            input.touchBegan(e.finger, e.position);
            // The first finger down also acts as the primary pointer, and further fingers are
            // touches only. When it lifts, a finger already down does not take over; the next one
            // to begin does.
            if (primaryFinger_ < 0) {
                primaryFinger_ = e.finger;
                input.pointerDown(e.position);
            }
            break;
        case Kind::TouchMoved:
            input.touchMoved(e.finger, e.position);
            if (e.finger == primaryFinger_) input.pointerMove(e.position);
            break;
        case Kind::TouchEnded:
        case Kind::TouchCanceled:
            if (e.kind == Kind::TouchEnded) input.touchEnded(e.finger, e.position);
            else input.touchCanceled(e.finger, e.position);
            // A canceled touch releases the pointer just as an ended one does; otherwise the
            // pointer would stay held and no later finger could become primary.
            if (e.finger == primaryFinger_) {
                primaryFinger_ = -1;
                input.pointerUp(e.position);
            }
            break;
        case Kind::KeyDown: input.keyDown(e.key); break;
        case Kind::KeyUp: input.keyUp(e.key); break;
        case Kind::PadDown: input.padButtonDown(e.button); break;
        case Kind::PadUp: input.padButtonUp(e.button); break;
        case Kind::PadAxis: input.padAxis(e.axis, e.value); break;
        case Kind::PadAdded: input.padAdded(); break;
        case Kind::PadRemoved: input.padRemoved(); break;
        }
    }
}

} // namespace engine
