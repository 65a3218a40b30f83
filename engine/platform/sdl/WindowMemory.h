#pragma once
// The window's place, size and fullscreen state between runs of the game: one small JSON file
// in the data directory, read at start and written at quit. A place that no screen shows any
// more is brought back onto the nearest screen.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class WindowMemory {
public:
    // A rectangle in desktop coordinates (window units).
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    // What is remembered: the windowed place and size, and whether it was fullscreen.
    struct State {
        Rect window;
        bool fullscreen = false;
    };
    // The smallest window kept (a smaller remembered one grows to this).
    static constexpr int minSize = 200;

    // The remembered state, or nothing (no file, or one that is not a state: logged).
    static std::optional<State> load(const std::string& path);
    // Removes the temporary files interrupted saves left beside path (a link among them is
    // warned about and left alone).
    static void removeStaleTemps(const std::string& path);
    // Writes the state; false with error set on failure.
    static bool save(const std::string& path, const State& state, std::string& error);
    // The window brought onto the screens: on the screen it overlaps most (else the nearest),
    // no larger than that screen and wholly inside it. Unchanged without screens.
    static Rect clampToScreens(const Rect& window, const std::vector<Rect>& screens);
};

} // namespace engine
