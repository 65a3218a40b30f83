#pragma once
// The controller of the menu's main screen: starts a run, quits, switches the music, toggles
// the social panel, shows the coin balance and sells the four power-up upgrades and the
// advertisement-free mode. Escape brings up the quit panel (where the program cannot quit, it
// closes the screens instead). Every reference below is set up
// by the scene.
#include "engine/core/Component.h"

#include <cstdint>
#include <vector>

namespace engine {
class AudioSource;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class AudiosManager;
class SettingsMenu;
struct SavedKey;

class Menu : public engine::Component {
public:
    // Price of the advertisement-free mode, in coins.
    static constexpr int32_t kNoAdsPrice = 999000;
    // The cost of the next level from each level 0..4 (level 5 is the top).
    static constexpr int32_t kUpgradePrice[5] = {750, 2500, 5000, 7500, 10000};
    // The highest upgrade level.
    static constexpr int32_t kMaxLevel = 5;

    engine::GameObject* mainPanel = nullptr; // the main menu panel
    engine::GameObject* quitPanel = nullptr; // the panel that asks whether to quit
    // The menu's music source. The scene may leave it unset and name the sound manager that
    // makes the music instead (musicManager): the source is then taken from it once it exists.
    engine::AudioSource* bAudio = nullptr;
    engine::GameObject* uMuteBtn = nullptr; // shown while sound is on
    engine::GameObject* muteBtn = nullptr;  // shown while sound is off
    engine::GameObject* fbWindow = nullptr;     // the social panel
    engine::GameObject* fbNotLog = nullptr;     // its notice that the player is not signed in
    engine::GameObject* leaderBoard = nullptr;  // the leader board panel
    engine::GameObject* storeWindow = nullptr;  // the shop window
    engine::GameObject* cameraSecond = nullptr; // a second camera of the menu, only hidden here
    engine::GameObject* iapPanel = nullptr;     // a panel of the menu, only hidden here
    engine::Text* coins = nullptr;              // the coin balance label
    // Level bars (fill 0..1) of the magnet, boots, carpet and double coins.
    engine::Image* magnetP = nullptr;
    engine::Image* ShouseP = nullptr;
    engine::Image* KoverP = nullptr;
    engine::Image* dcP = nullptr;
    // Price labels of the same four upgrades.
    engine::Text* tMagnit = nullptr;
    engine::Text* tShouses = nullptr;
    engine::Text* tKover = nullptr;
    engine::Text* tdoublecoin = nullptr;
    engine::Text* tnoAds = nullptr; // price label of the advertisement-free mode
    // The sound manager whose music source is bAudio (when bAudio is not set directly).
    AudiosManager* musicManager = nullptr;

    // Screens over the main panel that back closes where there is no quit question.
    std::vector<engine::GameObject*> backCloses;

    // The settings panel over the menu: while it takes back (Escape), the quit question waits.
    SettingsMenu* settings = nullptr;

    // Loads the run in place of the menu.
    void Play();
    // Ends the application.
    void Quit();
    // Sound off: writes "Mute" = 0 and mutes the music.
    void Mute();
    // Sound on: writes "Mute" = 1 and unmutes the music.
    void uMute();
    // Social button: toggles the social state; hides the social panel when it was on; always
    // shows the not-logged-in notice.
    void FbButton();
    // Shop button: the balance label shows "Coins".
    void Shop();
    // Buys the advertisement-free mode for 999000 coins, once.
    void noADS();
    // Buy one level of the magnet, boots, carpet or double coins.
    void MagnetUp();
    void ShousUp();
    void KoverUp();
    void DoubleUp();

    // The social toggle state (for the scene's wiring and tests).
    bool socialOn() const { return fb; }
    // The price label of a level: "750", "2 500", ..., "10 000", and "Full!" at level 5;
    // empty for any other level.
    static const char* priceLabel(int32_t level);

    void onStart() override;
    void onUpdate() override;
    // The balance text is counted by someone else for a moment (the gift's coins landing).
    bool holdBalance = false;
    const char* typeName() const override { return "Menu"; }

private:
    // Buys one level of the upgrade saved under key whose cached level is `level`.
    static void buyLevel(const SavedKey& key, int32_t level);
    // Refreshes one upgrade's cached level, bar and label.
    static void showUpgrade(const SavedKey& key, int32_t& level, engine::Image* bar, engine::Text* label);
    // bAudio, or the sound manager's music source once it exists; null before.
    engine::AudioSource* music();

    bool fb = false;
    int32_t magLevel = 0;
    int32_t botLevel = 0;
    int32_t koverLevel = 0;
    int32_t dcLevel = 0;
};

} // namespace game
