#include "game/scenes/MainScene.h"

#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/art/Effects.h"
#include "game/art/Skyline.h"
#include "game/art/HeroClips.h"
#include "game/art/HeroOutfit.h"
#include "game/art/HeroRig.h"
#include "game/art/Music.h"
#include "game/art/Pickups.h"
#include "game/art/Sounds.h"
#include "game/art/Props.h"
#include "game/art/StreetArt.h"
#include "game/art/StreetObstaclesCalm.h"
#include "game/menu/characterCustomization.h"
#include "game/run/AnimationManager.h"
#include "game/run/Autopilot.h"
#include "game/run/AutopilotPanels.h"
#include "game/run/KeyboardSwipes.h"
#include "game/run/CameraPos.h"
#include "game/run/CoinRotation.h"
#include "game/run/Controller.h"
#include "game/run/DestroyEffect.h"
#include "game/run/FX_Die.h"
#include "game/run/Generation.h"
#include "game/run/Magnet.h"
#include "game/run/ObRandom.h"
#include "game/run/ignoreColl.h"
#include "game/run/itemAbsorb.h"
#include "game/run/ShaderSeting.h"
#include "game/scenes/PowerUpColumn.h"
#include "game/scenes/GuidedStart.h"
#include "game/scenes/RunFeedback.h"
#include "game/scenes/RunHud.h"
#include "game/scenes/StretchPickups.h"
#include "game/services/AudiosManager.h"
#include "game/services/ZarvinAds.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

namespace game {
namespace {

// ---- The values the run leaves to the scene, in one place.

// Lanes at -2.5, 0 and +2.5.
constexpr float kSwipeDistance = 2.5f;
// The camera: height above the hero's feet and distance behind, its pitch and lens.
const engine::Vec3f kCameraOffset(0.0f, 7.0f, -10.0f);
constexpr float kCameraPitch = 18.0f;
constexpr double kCameraFieldOfView = 62.0;
constexpr double kCameraFar = 400.0;
// The street's sway: sideways and up/down limits, bend distance and the haze it fades into.
constexpr float kSwayX = 8.0f;
constexpr float kSwayY = 4.0f;
constexpr float kBendDistance = 60.0f;
const engine::Vec4f kHaze(0.98f, 0.80f, 0.58f, 1.0f);
// Golden-hour light.
const engine::Vec3 kSunDirection(-0.45, -0.8, 0.4);
const engine::Vec4f kSun(1.0f, 0.86f, 0.66f, 1.0f);
const engine::Vec4f kSkyTop(0.36f, 0.55f, 0.86f, 1.0f);
const engine::Vec4f kSkyHorizon(1.0f, 0.80f, 0.56f, 1.0f);
// The start effect lives this long; the death stars circle at this rate.
constexpr float kStartEffectSeconds = 1.5f;
const engine::Vec3f kDieEffectSpin(0.0f, 240.0f, 0.0f);

// ---- The hero's pickup volumes (sizes and centres relative to the hero's feet).
// What the hero touches: a capsule a little wider than its body, short of the next lane.
constexpr double kPickupRadius = 1.0;
constexpr double kPickupHeight = 4.4;
const engine::Vec3 kPickupCenter(0.0, 2.0, 0.0);
// Coins start spinning as they come into this box ahead of the hero.
const engine::Vec3 kSpinVolumeSize(10.0, 12.0, 40.0);
const engine::Vec3 kSpinVolumeCenter(0.0, 2.0, 40.0);
// Under the revive shield, obstacles in this box around the hero are cleared.
const engine::Vec3 kClearVolumeSize(9.0, 9.0, 14.0);
const engine::Vec3 kClearVolumeCenter(0.0, 3.0, 5.0);
// The magnet reaches coins in this box, and pulls them to this point on the hero.
const engine::Vec3 kMagnetVolumeSize(10.0, 9.0, 36.0);
const engine::Vec3 kMagnetVolumeCenter(0.0, 2.5, 14.0);
const engine::Vec3 kMagnetAbsorbPoint(0.0, 1.5, 2.0);

// Keeps a copy of the floor segment just behind the oldest obstacle segment, so that the
// camera, which looks down from behind the hero, never sees past the end of the street.
class TrailingFloor : public engine::Component {
public:
    Generation* track = nullptr;
    void onLateUpdate() override {
        if (!track || track->obstracles.empty()) return;
        const double z = track->obstracles.front()->transform().position().z - track->obstracleLength;
        if (transform().position().z != z) transform().setPosition(engine::Vec3(0.0, 0.0, z));
    }
    const char* typeName() const override { return "TrailingFloor"; }
};

engine::GameObject* buildStartEffectCopy(engine::Engine& engine) {
    engine::GameObject* fx = buildStartEffect(engine);
    fx->addComponent<DestroyEffect>()->time = kStartEffectSeconds;
    return fx;
}

// A pickup effect's template: the effect, removed after its lifetime.
engine::Template passingEffect(engine::GameObject* (*build)(engine::Engine&)) {
    return [build](engine::Engine& engine) {
        engine::GameObject* fx = build(engine);
        fx->addComponent<DestroyEffect>()->time = kPickupEffectSeconds;
        return fx;
    };
}

// A trigger box under the hero that travels with it.
engine::GameObject* heroVolume(engine::Engine& engine, engine::GameObject* hero, const char* name, const engine::Vec3& size,
                               const engine::Vec3& center) {
    engine::GameObject* volume = engine.createObject(name, hero);
    auto* box = volume->addComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    box->center = center;
    return volume;
}

// The materials the pickables are drawn with, read off one throwaway copy of each, so that
// coins and power-ups far ahead bend with the street they lie on.
std::vector<engine::MaterialPtr> pickupMaterials(engine::Engine& engine) {
    std::vector<std::string> tags = {"Coin"};
    tags.insert(tags.end(), powerUpTags().begin(), powerUpTags().end());
    tags.insert(tags.end(), treasureTags().begin(), treasureTags().end());
    std::vector<engine::MaterialPtr> out;
    std::vector<engine::GameObject*> stack;
    for (const std::string& tag : tags) {
        engine::GameObject* copy = buildPickup(engine, tag);
        copy->setActive(false);
        stack.push_back(copy);
        while (!stack.empty()) {
            engine::GameObject* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components())
                if (auto* r = dynamic_cast<engine::MeshRenderer*>(c.get()))
                    if (r->material && std::find(out.begin(), out.end(), r->material) == out.end()) out.push_back(r->material);
            for (engine::Transform* child : o->transform().children()) stack.push_back(&child->gameObject());
        }
        engine.destroy(copy);
    }
    return out;
}

// What the hero picks up, the volumes that spin coins, clear obstacles and pull coins, and
// the power-up indicators of the HUD.
itemAbsorb* addPickups(engine::Engine& engine, engine::GameObject* hero) {
    auto* touch = hero->addComponent<engine::CapsuleCollider>();
    touch->isTrigger = true;
    touch->radius = kPickupRadius;
    touch->height = kPickupHeight;
    touch->center = kPickupCenter;
    auto* pickup = hero->addComponent<itemAbsorb>();
    pickup->prefCoinDie = passingEffect(buildCoinPickupEffect);
    pickup->preftapDie = passingEffect(buildBootsPickupEffect);
    pickup->prefdoubleDie = passingEffect(buildDoubleCoinsPickupEffect);
    pickup->prefmagnetDie = passingEffect(buildMagnetPickupEffect);
    pickup->itemEffectObject = passingEffect(buildTreasureEffect);
    pickup->itemEffectMaterial = treasureEffectMaterial();
    pickup->bookEffectIco = treasureIcon("Book");
    pickup->pipeEffectIco = treasureIcon("Pipe");
    pickup->emeraldEffectIco = treasureIcon("Emerald");
    pickup->kalyanEffectIco = treasureIcon("Kalyan");
    pickup->lampEffectIco = treasureIcon("Lamp");
    pickup->urnEffectIco = treasureIcon("Urna");
    pickup->vazeEffectIco = treasureIcon("Vaza");
    pickup->goldEffectIco = treasureIcon("Gold");
    pickup->rubinEffectIco = treasureIcon("Rubin");
    pickup->pwEntry = buildPowerUpEntry;
    pickup->magnetIco = powerUpPicture("Magnet");
    pickup->koverIco = powerUpPicture("Kover");
    pickup->botIco = powerUpPicture("Bots");
    pickup->starIco = powerUpPicture("Star");
    pickup->mLoad = powerUpGauge("Magnet");
    pickup->kvLoad = powerUpGauge("Kover");
    pickup->bLoad = powerUpGauge("Bots");
    pickup->sLoad = powerUpGauge("Star");

    heroVolume(engine, hero, "CoinRotation", kSpinVolumeSize, kSpinVolumeCenter)->addComponent<CoinRotation>();
    heroVolume(engine, hero, "ignoreColl", kClearVolumeSize, kClearVolumeCenter)->addComponent<ignoreColl>();
    engine::GameObject* absorbPoint = engine.createObject("MagnetAbsorbPos", hero);
    absorbPoint->transform().setLocalPosition(kMagnetAbsorbPoint);
    heroVolume(engine, hero, "Magnet", kMagnetVolumeSize, kMagnetVolumeCenter)->addComponent<Magnet>()->magnetAbsorbPos = absorbPoint;
    return pickup;
}

// Puts a prop under the hero at the local placement its builder gave it.
engine::GameObject* attach(engine::GameObject* hero, engine::GameObject* prop, bool visible) {
    prop->transform().setParent(&hero->transform(), false);
    prop->setActive(visible);
    return prop;
}

// One clip of the hero with the speed that suits it.
AnimationSet heroSet(const char* clip) { return AnimationSet{findHeroClip(clip), heroClipSpeed(clip)}; }

engine::GameObject* buildHero(engine::Engine& engine) {
    engine::GameObject* hero = buildHeroRig(engine, heroLooks(), "Player", true);
    hero->setTag("Player");
    hero->transform().setPosition(engine::Vec3(0.0, 0.0, -99000.0));
    auto* mover = hero->addComponent<engine::CharacterMover>();
    mover->setHeight(4.0);
    mover->setRadius(0.5);
    mover->setCenter(engine::Vec3(0.0, 2.0, 0.0));
    addHeroAnimation(hero, heroClip::run);
    auto* controller = hero->addComponent<Controller>();
    auto* animation = hero->addComponent<AnimationManager>();
    animation->isMenu = false;
    animation->idleAnimation = heroSet(heroClip::idle);
    animation->idleAnimation2 = heroSet(heroClip::idle2);
    animation->selectAnimation = heroSet(heroClip::select);
    animation->runAnimation = heroSet(heroClip::run);
    animation->turnLeftAnimation = heroSet(heroClip::turnLeft);
    animation->turnRightAnimation = heroSet(heroClip::turnRight);
    animation->rollAnimation = heroSet(heroClip::roll);
    animation->jumpStartAnimation = heroSet(heroClip::jumpStart);
    animation->jumpStartAnimation2 = heroSet(heroClip::jumpStart2);
    animation->jumpLoopAnimation = heroSet(heroClip::jumpLoop);
    animation->jumpEndAnimation = heroSet(heroClip::jumpEnd);
    animation->flyAnimation = heroSet(heroClip::fly);
    animation->flyUpAnimation = heroSet(heroClip::flyUp);
    animation->flyLeftAnimation = heroSet(heroClip::flyLeft);
    animation->flyRightAnimation = heroSet(heroClip::flyRight);
    animation->die2Animation = heroSet(heroClip::die2);
    animation->dieAnimation = heroSet(heroClip::die);

    engine::GameObject* rayPoint = hero->findChild(kHeroRayPointPath);
    if (!rayPoint) engine::fatalError("main scene: the hero rig has no ray point");

    controller->swipeDistance = kSwipeDistance;
    controller->raycast = &rayPoint->transform();
    controller->jpuckObject = attach(hero, buildCarpet(engine), false);
    controller->magnetObject = attach(hero, buildMagnetObject(engine), false);
    controller->lTap = attach(hero, buildBoot(engine, true), false);
    controller->rTap = attach(hero, buildBoot(engine, false), false);
    attach(hero, buildShadowPlane(engine), true);
    engine::GameObject* die = attach(hero, buildDieEffect(engine), true);
    die->addComponent<FX_Die>()->rotation = kDieEffectSpin;
    controller->dieEffect = die;
    controller->shieldEffect = attach(hero, buildShieldEffect(engine), true);
    controller->startEffect = buildStartEffectCopy;
    addPickups(engine, hero);
    // The hero wears what the player chose in the shop.
    hero->addComponent<characterCustomization>()->setRig(findHeroOutfit(hero));
    return hero;
}

void buildCamera(engine::Engine& engine) {
    engine::GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->fieldOfView = kCameraFieldOfView;
    camera->farClipPlane = kCameraFar;
    camera->skyTop = kSkyTop;
    camera->skyHorizon = kSkyHorizon;
    camera->clearColor = kHaze;
    cam->transform().setEulerAngles(engine::Vec3(kCameraPitch, 0.0, 0.0));
    cam->addComponent<engine::AudioListener>();
    auto* follow = cam->addComponent<CameraPos>();
    follow->startPos = kCameraOffset;
    follow->angle = kCameraPitch;
}

void buildEnvironment(engine::Engine& engine) {
    auto* env = engine.createObject("Environment")->addComponent<engine::Environment>();
    env->sunDirection = kSunDirection;
    env->sunColor = kSun;
    env->fog = true;
    env->fogColor = kHaze;
}

} // namespace

uint64_t freshRunSeed() {
    std::random_device device;
    const uint64_t high = device();
    return (high << 32) ^ uint64_t(device()) ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

void buildMainScene(engine::Engine& engine, const GameSettings& settings) {
    if (settings.freshSeedEachRun) engine.random().setSeed(freshRunSeed());
    // The bot's and the keys' drags must reach the input before the hero reads it: they come first.
    if (settings.autopilot) {
        auto* bot = engine.createObject("Autopilot")->addComponent<Autopilot>();
        auto* panels = engine.createObject("AutopilotPanels")->addComponent<AutopilotPanels>();
        if (settings.autopilotMeasure) panels->surrenderSeconds = 0.0;
        if (settings.autopilotHuman) bot->playLikeAPerson(settings.humanSeed);
    } else engine.createObject("KeyboardSwipes")->addComponent<KeyboardSwipes>();
    buildEnvironment(engine);
    buildHero(engine);
    buildCamera(engine);

    const StreetArt art = makeStreetArt();
    GuidedStart* guides = nullptr;
    auto* track = engine.createObject("Generation")->addComponent<Generation>();
    track->buildPrefs = art.buildings;
    track->obstraclePrefs = withStretchPickups(art.obstacles);
    // A developer's look at one stretch: it alone follows the opening floor.
    if (settings.onlyStretch >= 0 && size_t(settings.onlyStretch) < track->obstraclePrefs.size())
        track->obstraclePrefs = {track->obstraclePrefs[size_t(settings.onlyStretch)]};
    track->floorPref = art.floor;
    engine::GameObject* trailing = engine.instantiate(art.floor, engine::Vec3(0.0, 0.0, -99000.0 - kObstacleSegmentLength),
                                                      engine::identityQuat());
    trailing->setName("TrailingFloor");
    trailing->addComponent<TrailingFloor>()->track = track;
    // The town beyond the street's houses, out to the haze.
    buildSkyline(engine);

    // A newcomer's first run: lessons laid into the street (after it, so that it starts
    // after the street has chosen its first segments through it).
    if (settings.guidance && settings.onlyStretch < 0 && GuidedStart::due()) {
        auto* guide = engine.createObject("GuidedStart")->addComponent<GuidedStart>();
        guide->track = track;
        guide->floor = art.floor;
        const int lessons[GuidedStart::kMoves] = {kFirstCalmVariant + 0, kFirstCalmVariant + 2, kFirstCalmVariant + 1};
        for (int m = 0; m < GuidedStart::kMoves; ++m) {
            // Its coins, but no power-up: a carpet or boots would take the lesson's move away.
            const engine::Template stretch = track->obstraclePrefs[size_t(lessons[m])];
            guide->lesson[m] = [stretch](engine::Engine& e) {
                engine::GameObject* o = stretch(e);
                if (auto* chooser = o->getComponent<ObRandom>()) chooser->powerUp.clear();
                return o;
            };
            guide->lessonZ[m] = calmObstacleLayout(lessons[m] - kFirstCalmVariant).at(0).z;
        }
        track->nextObstacle = [guide](double z) { return guide->choose(z); };
        guides = guide;
    }

    // After the hero, so that it starts with the run's starting speed.
    auto* bend = engine.createObject("ShaderSeting")->addComponent<ShaderSeting>();
    bend->blocksMaterialList = art.bentMaterials;
    bend->blocksMaterialList.push_back(skylineMaterial());
    bend->moveX = kSwayX;
    bend->moveY = kSwayY;
    bend->distance = kBendDistance;
    bend->fogColor = kHaze;
    for (const engine::MaterialPtr& m : pickupMaterials(engine))
        if (std::find(bend->blocksMaterialList.begin(), bend->blocksMaterialList.end(), m) == bend->blocksMaterialList.end())
            bend->blocksMaterialList.push_back(m);

    RunHud hud = buildRunHud(engine);
    engine::GameObject* powerColumn = buildPowerUpColumn(engine, hud.canvas);
    for (itemAbsorb* pickup : engine.componentsOfType<itemAbsorb>()) pickup->pwList = powerColumn;
    buildRunPanels(engine, hud, powerColumn);
    ZarvinAds::ensure(engine);
    // After the camera (its shake comes after the follow) and over the panels.
    auto* feedback = engine.createObject("RunFeedback")->addComponent<RunFeedback>();
    feedback->control = hud.control;
    feedback->canvas = hud.canvas;
    feedback->pausePanel = hud.pausePanel;
    if (guides) {
        guides->canvas = hud.canvas;
        guides->pausePanel = hud.pausePanel;
    }
    // Continue counts 3-2-1 before the hero runs again.
    if (engine::GameObject* resume = hud.pausePanel->findChild(std::string("PauseCard/") + runButton::resume))
        if (auto* button = resume->getComponent<engine::Button>()) button->onClick = [feedback] { feedback->continueAfterCountdown(); };

    auto* sound = engine.createObject("AudiosManager")->addComponent<AudiosManager>();
    sound->backgroundClip = Music::background();
    sound->musicClips = makeRunSounds();
}

} // namespace game
