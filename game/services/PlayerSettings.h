#pragma once
// The player's comfort settings, read from and written to the saved keys at the moment they
// are needed: the music and effects volumes, fullscreen, reduced motion and larger text. Their
// absence gives the game as it always was (full volumes, windowed, a swaying street, text at
// its own size).
namespace engine {
class Engine;
}

namespace game {

class PlayerSettings {
public:
    // How much a volume button changes the volume, in percent.
    static constexpr int volumeStep = 10;
    // The most larger text grows a text (as far as it still fits its place).
    static constexpr double largeTextGrowth = 1.3;

    // Volumes in percent, 0 to 100 (a stored value outside is clamped).
    static int musicPercent();
    static int effectsPercent();
    // The same as factors, 0 to 1.
    static double musicVolume() { return musicPercent() / 100.0; }
    static double effectsVolume() { return effectsPercent() / 100.0; }
    static void setMusicPercent(int percent);
    static void setEffectsPercent(int percent);

    static bool reducedMotion();
    static void setReducedMotion(bool on);
    static bool largeText();
    // Writes the choice and applies it to the engine's text size at once.
    static void setLargeText(engine::Engine& engine, bool on);
    // Whether fullscreen was chosen (false when never chosen).
    static bool fullscreenChosen();
    static bool fullscreen();
    // Writes the choice and asks the window for it.
    static void setFullscreen(engine::Engine& engine, bool on);

    // Once the window has closed: a fullscreen choice made on the panel follows the state the
    // player left the window in (F11 may have changed it).
    static void keepWindowState(engine::Engine& engine);
    // Applies what is saved to the engine (the text size); scenes call it when they are built.
    static void apply(engine::Engine& engine);
};

} // namespace game
