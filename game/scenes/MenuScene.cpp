#include "game/scenes/MenuScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/art/MenuStand.h"
#include "game/art/MenuMusic.h"
#include "game/art/Music.h"
#include "game/art/Sounds.h"
#include "game/art/StreetArt.h"
#include "game/menu/Menu.h"
#include "game/menu/MenuAutopilot.h"
#include "game/menu/MissionsList.h"
#include "game/menu/PanelReturn.h"
#include "game/scenes/MenuHero.h"
#include "game/scenes/MenuPanels.h"
#include "game/scenes/SettingsPanel.h"
#include "game/scenes/ShopWindow.h"
#include "game/services/AudiosManager.h"
#include "game/services/DailyGift.h"
#include "game/scenes/GiftCard.h"
#include "game/services/PlayerSettings.h"

#include <memory>
#include "game/services/ZarvinAds.h"

namespace game {
namespace {

// ---- The values the menu leaves to the scene, in one place.

// The camera looks at the hero on the stand from the street, a little from above.
const engine::Vec3 kCameraPosition(0.0, 3.6, -12.5);
constexpr double kCameraPitch = 5.0;
constexpr double kCameraFieldOfView = 52.0;
constexpr double kCameraFar = 300.0;
// Golden-hour light and haze, as in the street.
const engine::Vec3 kSunDirection(-0.5, -0.75, 0.45);
const engine::Vec4f kSun(1.0f, 0.86f, 0.66f, 1.0f);
const engine::Vec4f kSkyTop(0.36f, 0.55f, 0.86f, 1.0f);
const engine::Vec4f kSkyHorizon(1.0f, 0.80f, 0.56f, 1.0f);
const engine::Vec4f kHaze(0.98f, 0.80f, 0.58f, 1.0f);
// The stand stands in a street: house rows from this far behind the camera onwards.
constexpr int kHouseRows = 3;
constexpr double kHouseRowLength = 37.0;
constexpr double kFirstHouseRowZ = -16.0;
// The daily gift asks the device clock unless the online time is switched on.
constexpr bool kUseOnlineTime = false;
constexpr const char* kOnlineTimePath = "/utc/now";
// The menu's music (its own calm tune) is not silenced by a hero's death.
constexpr bool kMusicFollowsHero = false;

void buildCamera(engine::Engine& engine) {
    engine::GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->fieldOfView = kCameraFieldOfView;
    camera->farClipPlane = kCameraFar;
    camera->skyTop = kSkyTop;
    camera->skyHorizon = kSkyHorizon;
    camera->clearColor = kHaze;
    cam->transform().setPosition(kCameraPosition);
    cam->transform().setEulerAngles(engine::Vec3(kCameraPitch, 0.0, 0.0));
    cam->addComponent<engine::AudioListener>();
}

void buildEnvironment(engine::Engine& engine) {
    auto* env = engine.createObject("Environment")->addComponent<engine::Environment>();
    env->sunDirection = kSunDirection;
    env->sunColor = kSun;
    env->fog = true;
    env->fogColor = kHaze;
}

// A stretch of the street around the stand. The street's shared materials may still hold the
// run's bend: the menu's street is straight.
void buildStreet(engine::Engine& engine) {
    const StreetArt art = makeStreetArt();
    for (const engine::MaterialPtr& m : art.bentMaterials) {
        m->setVector("_QOffset", engine::Vec4f(0.0f));
        m->setColor("_Color", kHaze);
    }
    for (int i = 0; i < kHouseRows; ++i) {
        const double z = kFirstHouseRowZ + i * kHouseRowLength;
        engine.instantiate(art.buildings[size_t(i) % art.buildings.size()], engine::Vec3(0.0, 0.0, z), engine::identityQuat());
        engine.instantiate(art.floor, engine::Vec3(0.0, 0.0, z), engine::identityQuat());
    }
}

// A second camera of the menu (a close view); the menu only ever hides it.
engine::GameObject* buildSecondCamera(engine::Engine& engine) {
    engine::GameObject* cam = engine.createObject("CameraSecond");
    cam->addComponent<engine::Camera>()->fieldOfView = 35.0;
    cam->transform().setPosition(engine::Vec3(0.0, 2.4, -5.0));
    cam->setActive(false);
    return cam;
}

} // namespace

void buildMenuScene(engine::Engine& engine, const GameSettings& settings) {
    buildEnvironment(engine);
    buildCamera(engine);
    buildStreet(engine);
    buildMenuStand(engine);
    engine::GameObject* hero = buildMenuHero(engine);
    hero->transform().setPosition(engine::Vec3(0.0, kMenuStandTop, 0.0));

    auto* sound = engine.createObject("AudiosManager")->addComponent<AudiosManager>();
    // The tune is made in the background while the first frames show; the music begins 0.1 s
    // in, and from then the run's tune is made meanwhile, so that PLAY does not wait for it.
    sound->backgroundClipSource = [] {
        engine::AudioClipPtr clip = MenuMusic::loop();
        Music::prepareInBackground();
        return clip;
    };
    sound->musicClips = makeRunSounds();
    sound->followHero = kMusicFollowsHero;

    // With the bot playing, the run starts from the menu by a tap on PLAY (fed to the pointer
    // before the event system reads it).
    if (settings.autopilot) engine.createObject("MenuAutopilot")->addComponent<MenuAutopilot>();
    // The pointer (mouse or finger) reaches the buttons through the event system.
    engine.createObject("EventSystem")->addComponent<engine::EventSystem>();
    engine::GameObject* canvas = engine.createObject("MenuCanvas");
    canvas->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);

    auto* menu = engine.createObject("Menu")->addComponent<Menu>();
    menu->musicManager = sound;
    menu->cameraSecond = buildSecondCamera(engine);
    engine::GameObject* iap = engine.createObject("IapPanel", canvas);
    iap->addComponent<engine::RectTransform>()->setStretched(engine::Vec2(0.0), engine::Vec2(1.0));
    iap->setActive(false);
    menu->iapPanel = iap;

    // The main panel first, the screens it opens over it, the quit question on top of all.
    auto screens = std::make_shared<MenuScreens>();
    const GiftBanner banner = buildMenuMainPanel(engine, canvas, *menu, screens);

    // The daily gift before the missions: its balance (read at creation) is written before a
    // mission's reward is added to it, so both are kept.
    auto* gift = engine.createObject("DailyGift")->addComponent<DailyGift>();
    gift->UseOnlineTime = kUseOnlineTime || settings.useOnlineTime;
    if (!settings.onlineTimeBase.empty()) gift->OnlineTimeUrl = settings.onlineTimeBase + kOnlineTimePath;
    gift->giftText = banner.text;
    gift->giftProgress = banner.progress;
    // (Its creation step, the gift check, runs when the scene's build is done, with the
    // fields above in place.)
    // The gift's card listens for the payment, made in the gift's first frame or when the
    // online date arrives.
    auto* card = engine.createObject("GiftCard")->addComponent<GiftCard>();
    card->canvas = canvas;
    card->menu = menu;
    card->giftText = banner.text;
    card->showCard = settings.guidance;
    // The cycle restarts on a missed day: day n of it is n days in a row.
    gift->OnGiftPaid.subscribe([card](DailyGift::Payment p) { card->paid(p.day + 1, p.amount, p.streak); });
    auto* missions = engine.createObject("MissionsList")->addComponent<MissionsList>();

    screens->upgrades = buildMenuUpgradesPanel(engine, canvas, *menu);
    screens->missions = buildMenuMissionsPanel(engine, canvas, *missions);
    screens->leaderBoard = buildMenuLeaderBoardPanel(engine, canvas);
    menu->leaderBoard = screens->leaderBoard;
    screens->social = buildMenuSocialPanel(engine, canvas, *menu);
    screens->shop = buildShopWindow(engine, canvas, hero);
    menu->storeWindow = screens->shop;
    screens->quit = buildMenuQuitPanel(engine, canvas, *menu);
    menu->backCloses = {screens->upgrades, screens->missions};
    // The settings over everything, opened by a gear on the main panel.
    menu->settings = buildSettingsPanel(engine, canvas);
    addMenuSettingsButton(engine, menu->mainPanel, *menu->settings);
    PlayerSettings::apply(engine);

    // When the shop closes on its own, the main panel comes back.
    auto* back = engine.createObject("PanelReturn")->addComponent<PanelReturn>();
    back->home = menu->mainPanel;
    back->screens = {screens->shop};
    back->blockers = {screens->quit};
    // The quit question closes the screens that Escape leaves open under it.
    auto* makeWay = engine.createObject("QuitMakesWay")->addComponent<PanelMakeWay>();
    makeWay->cover = screens->quit;
    makeWay->screens = {screens->upgrades, screens->missions};
    // The one advertising wrapper, made by whichever scene opens first.
    ZarvinAds::ensure(engine);
}

} // namespace game
