/*
 * Simulates an advertising SDK with timers that run in update(), and builds its advertisements out
 * of ordinary UI objects of the engine. A load fills the slot of its kind, tickSlot() counts the
 * wait down and reports the result, and a show call spends a ready slot through open(), which sets
 * showing_ before it builds the overlay. From then on tickShowing() moves the time, picks the
 * outcome for the mode and ends in finish(). Buttons and close() merely set closeRequested_, so
 * the overlay is taken down from update() and not from inside a click or an event handler. Overlay
 * and banner are remembered by object id and looked up again before use.
 */
#include "engine/ads/DemoAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// ---- The overlay's look (canvas units of a 720x1280 portrait canvas).
constexpr int kOverlaySortOrder = 1000;
// Lower than the overlay's order, so that a full-screen advertisement covers a banner that is
// still up.
constexpr int kBannerSortOrder = 900;
// Opaque: nothing of the game shows through an advertisement.
const Vec4f kBackdrop(0.05f, 0.03f, 0.10f, 1.0f);
const Vec4f kCardA(0.09f, 0.45f, 0.48f, 1.0f);
const Vec4f kCardB(0.36f, 0.16f, 0.46f, 1.0f);
const Vec4f kGold(1.0f, 0.80f, 0.25f, 1.0f);
const Vec4f kCream(1.0f, 0.96f, 0.86f, 1.0f);
const Vec4f kButton(0.93f, 0.55f, 0.12f, 1.0f);
const Vec4f kTrack(0.0f, 0.0f, 0.0f, 0.45f);
const Vec2 kCardSize(600.0, 700.0);
const Vec2 kCardPosition(0.0, 90.0);
const Vec2 kButtonSize(320.0, 110.0);
constexpr double kButtonFromBottom = 150.0;
constexpr double kBannerHeight = 150.0;

// Names of the parts that change while the overlay shows.
constexpr const char* kCardName = "DemoAdCard";
constexpr const char* kEmblemName = "DemoAdEmblem";
constexpr const char* kOrbitName = "DemoAdOrbit";
constexpr const char* kProgressName = "DemoAdProgress";
constexpr const char* kCloseLabelName = "DemoAdCloseLabel";

// Creates a child placed by an anchor given as a fraction of its parent: with anchor (0.5, 0) and
// position (0, 150), the close button sits in the middle, 150 units up from the bottom edge.
GameObject* element(Engine& e, const char* name, GameObject* parent, const Vec2& anchor, const Vec2& pos, const Vec2& size) {
    GameObject* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->setAnchored(anchor, pos, size);
    return o;
}

// Raycasts are off unless asked for, so decoration such as the emblem and the progress bar does
// not take the pointer from the card or the close button.
Image* image(GameObject* o, const Vec4f& color, bool raycast = false) {
    auto* img = o->addComponent<Image>();
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

Text* text(GameObject* o, const std::string& s, double size, const Vec4f& color, bool bold = false) {
    auto* t = o->addComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    return t;
}

Vec4f mix(const Vec4f& a, const Vec4f& b, float t) { return a + (b - a) * t; }

// A white rounded rectangle of w x h pixels with corner radius r (r = half the side: a disc),
// smoothed at its rim; images tint it with their colour.
TexturePtr roundedShape(int w, int h, int r) {
    auto t = std::make_shared<Texture>("demo-ad-shape", w, h);
    t->repeat = false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Signed distance to the rounded outline: qx and qy measure how far the pixel's centre
            // lies beyond the inner rectangle that is r smaller on each side. For the 300 x 350
            // card with r = 36, pixel (0, 175) has qx = 149.5 - 114 = 35.5 and a negative qy, so d
            // = 35.5 - 36 = -0.5, just inside. Corner pixel (0, 0) has both at 35.5, so d is about
            // 50.2 - 36 = 14.2, well outside.
            const double qx = std::fabs(x + 0.5 - w * 0.5) - (w * 0.5 - r), qy = std::fabs(y + 0.5 - h * 0.5) - (h * 0.5 - r);
            const double d = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) - r;
            // Alpha falls from full at half a pixel inside the outline (d = -0.5) to nothing at
            // half a pixel outside (d = 0.5); a centre right on the outline gets about half.
            t->setPixel(x, y, 255, 255, 255, static_cast<uint8_t>(std::lround(std::clamp(0.5 - d, 0.0, 1.0) * 255.0)));
        }
    return t;
}

// The overlay's shapes, made once.
const TexturePtr& cardShape() {
    // The same proportions as kCardSize at half the size, so the corners stay circular when the
    // shape is stretched over the card.
    static const TexturePtr t = roundedShape(300, 350, 36);
    return t;
}
const TexturePtr& pillShape() {
    // The radius is half the height, which makes both ends full half circles.
    static const TexturePtr t = roundedShape(160, 56, 28);
    return t;
}
const TexturePtr& discShape() {
    static const TexturePtr t = roundedShape(128, 128, 64);
    return t;
}

Image* shaped(GameObject* o, const TexturePtr& shape, const Vec4f& color, bool raycast = false) {
    Image* img = image(o, color, raycast);
    img->sprite = Sprite::whole(shape);
    return img;
}

} // namespace

DemoAdNetwork::DemoAdNetwork(Engine& engine, DemoAdMode mode) : engine_(engine), mode_(mode) {}

// The overlay's objects belong to the engine and go with it.
DemoAdNetwork::~DemoAdNetwork() = default;

// Just arms the timer; the answer comes from update() after kInitSeconds, so the listener is not
// called from within this call.
void DemoAdNetwork::initialize(const std::string& appId, const std::string&, AdInitListener* listener) {
    Log::infof("demo ads: initialising app {}", appId);
    initializeRequested_ = true;
    listener_ = listener;
    initWait_ = kInitSeconds;
}

void DemoAdNetwork::forgetListener(AdInitListener* listener) {
    // The timer keeps running; update() finds no listener when it runs out and tells nobody. A
    // pointer other than the current listener changes nothing.
    if (listener_ == listener) listener_ = nullptr;
}

void DemoAdNetwork::loadInterstitial(const std::string& placementId, const AdExtras&) {
    // There is one slot per kind: a new load replaces what was there, even an advertisement that
    // is ready under another placement, and starts the full wait again.
    interstitialSlot_ = Slot{placementId, true, false, kLoadSeconds};
}

void DemoAdNetwork::loadRewarded(const std::string& placementId, const AdTextExtras&) {
    rewardedSlot_ = Slot{placementId, true, false, kLoadSeconds};
}

bool DemoAdNetwork::isRewardedReady(const std::string& placementId) const {
    // Reports false while an advertisement of either kind is in front, and for a placement other
    // than the one loaded last.
    return !showing_ && rewardedSlot_.ready && rewardedSlot_.placementId == placementId;
}

void DemoAdNetwork::showInterstitial(const std::string& placementId) {
    if (showing_ || !interstitialSlot_.ready || interstitialSlot_.placementId != placementId) {
        Log::infof("demo ads: no interstitial of {} is ready to show", placementId);
        return;
    }
    // One load pays for one show; the placement has to be loaded again before the next.
    interstitialSlot_.ready = false;
    open(Kind::Interstitial, placementId);
}

void DemoAdNetwork::showRewarded(const std::string& placementId) {
    if (showing_ || !isRewardedReady(placementId)) {
        Log::infof("demo ads: no rewarded video of {} is ready to show", placementId);
        return;
    }
    rewardedSlot_.ready = false;
    open(Kind::Rewarded, placementId);
}

void DemoAdNetwork::loadBanner(const std::string& placementId, const AdExtras&) {
    Log::infof("demo ads: banner {} loaded", placementId);
}

void DemoAdNetwork::showBanner(const std::string& placementId, BannerPosition position) {
    // A banner that is already up stays as it is: another placement or position has no effect
    // until removeBanner(). Looking the id up, instead of testing it for zero, lets a new banner
    // be made if the old object has gone in some other way.
    if (engine_.findById(banner_)) return;
    GameObject* canvas = engine_.createObject(kBannerName);
    canvas->addComponent<Canvas>()->sortOrder = kBannerSortOrder;
    engine_.keepAcrossLoads(canvas);
    banner_ = canvas->id();
    // The same y serves as both anchors and the pivot, so the strip lies against its edge and
    // grows inwards: 0 is the bottom, 1 the top. The width of 0 in sizeDelta adds nothing to the
    // stretched anchors, which leaves the strip as wide as the canvas.
    const double y = position == BannerPosition::Bottom ? 0.0 : 1.0;
    GameObject* strip = engine_.createObject("DemoAdBannerStrip", canvas);
    auto* rt = strip->addComponent<RectTransform>();
    rt->setStretched(Vec2(0.0, y), Vec2(1.0, y));
    rt->pivot = Vec2(0.5, y);
    rt->sizeDelta = Vec2(0.0, kBannerHeight);
    image(strip, kCardB);
    text(strip, "Demo banner: " + placementId, 30.0, kCream, true);
}

// Takes down the one banner there is, whatever placement is named; without a banner it does
// nothing.
void DemoAdNetwork::removeBanner(const std::string&) {
    if (GameObject* b = engine_.findById(banner_)) engine_.destroy(b);
    banner_ = 0;
}

// Callers name the matching event of both kinds, and kind decides which one is raised. The
// placement id is read from showing_, so this must run before showing_ is reset, or handlers would
// get an empty id.
void DemoAdNetwork::raise(Kind kind, Signal<const std::string&> InterstitialEvents::*i,
                          Signal<const std::string&> RewardedEvents::*r) {
    const std::string id = showing_ ? showing_->placementId : std::string();
    if (kind == Kind::Interstitial)
        (interstitial_.*i).raise(id);
    else
        (rewarded_.*r).raise(id);
}

void DemoAdNetwork::tickSlot(Slot& slot, Kind kind, double seconds) {
    if (!slot.loading) return;
    slot.wait -= seconds;
    if (slot.wait > 0.0) return;
    // The slot is settled and its id copied before the event is raised, because a handler may call
    // load again at once: that overwrites this slot, and clearing the flag afterwards would cancel
    // the new load.
    slot.loading = false;
    const std::string id = slot.placementId;
    // After a failed initialisation loads fail too, with the same log text as LoadFail.
    const bool fails = mode_ == DemoAdMode::NoFill || mode_ == DemoAdMode::LoadFail || mode_ == DemoAdMode::InitFail;
    if (fails) {
        Log::infof("demo ads: {} did not load ({})", id, mode_ == DemoAdMode::NoFill ? "no fill" : "network error");
        if (kind == Kind::Interstitial)
            interstitial_.loadFailed.raise(id);
        else
            rewarded_.loadFailed.raise(id);
        return;
    }
    slot.ready = true;
    if (kind == Kind::Interstitial)
        interstitial_.loaded.raise(id);
    else
        rewarded_.loaded.raise(id);
}

void DemoAdNetwork::open(Kind kind, const std::string& placementId) {
    Showing s;
    s.kind = kind;
    s.placementId = placementId;
    s.length = kind == Kind::Rewarded ? kRewardedSeconds : kInterstitialSeconds;
    showing_ = s;
    // Drops a request left from before; it is cleared ahead of the events below, so a close() made
    // in one of their handlers still counts.
    closeRequested_ = false;
    Log::infof("demo ads: showing {} {}", kind == Kind::Rewarded ? "rewarded video" : "interstitial", placementId);
    buildOverlay();
    // The countdown and the button label are built empty; this fills them before the first tick.
    refreshOverlay();
    if (kind == Kind::Interstitial) interstitial_.shown.raise(placementId);
    raise(kind, &InterstitialEvents::videoStarted, &RewardedEvents::videoStarted);
}

void DemoAdNetwork::close() {
    if (showing_) closeRequested_ = true;
}

// The exact remainder, whereas the overlay's countdown rounds up to whole seconds.
double DemoAdNetwork::secondsLeft() const {
    if (!showing_ || showing_->ended) return 0.0;
    return std::max(0.0, showing_->length - showing_->elapsed);
}

void DemoAdNetwork::finish() {
    if (!showing_) return;
    const Kind kind = showing_->kind;
    if (GameObject* o = engine_.findById(overlay_)) {
        // Hidden first, so the advertisement is out of sight at once even if the engine removes
        // the object later.
        o->setActive(false);
        engine_.destroy(o);
    }
    overlay_ = 0;
    // Raised while showing_ is still set, since raise() takes the id from it. A handler of closed
    // therefore still sees a full-screen advertisement and cannot show the next one from there,
    // but it can start a load.
    raise(kind, &InterstitialEvents::closed, &RewardedEvents::closed);
    showing_.reset();
}

void DemoAdNetwork::tickShowing(double seconds) {
    // Refers into showing_, which finish() resets; each branch that calls finish() must return
    // without touching s again.
    Showing& s = *showing_;
    if (engine_.input().backPressed()) closeRequested_ = true;
    // Checked before time moves on, so a skip in the very frame that would have reached the end
    // still closes without the reward.
    if (closeRequested_) {
        closeRequested_ = false;
        finish();
        return;
    }
    if (!s.ended) s.elapsed += seconds;
    // The failing modes are tested ahead of the normal end, so one long frame that jumps past the
    // whole length still fails and pays nothing. A rewarded video of 5 s fails at 2.5 s, an
    // interstitial of 2.5 s at 1.25 s; closed follows videoFailed.
    if (!s.ended && mode_ == DemoAdMode::VideoFail && s.elapsed >= s.length * 0.5) {
        Log::info("demo ads: the advertisement failed half-way");
        raise(s.kind, &InterstitialEvents::videoFailed, &RewardedEvents::videoFailed);
        finish();
        return;
    }
    // At 2 s of a rewarded video or 1 s of an interstitial; closed is the one event raised for it.
    if (!s.ended && mode_ == DemoAdMode::ClosedEarly && s.elapsed >= s.length * 0.4) {
        Log::info("demo ads: the advertisement was closed early");
        finish();
        return;
    }
    if (!s.ended && s.elapsed >= s.length) {
        // Set before the events so that the end is reported once. Time stops here, and the
        // advertisement then stays up until a close is requested.
        s.ended = true;
        raise(s.kind, &InterstitialEvents::videoEnded, &RewardedEvents::videoEnded);
        if (s.kind == Kind::Rewarded && showing_) rewarded_.rewarded.raise(s.placementId);
        // Takes effect at the next update, so the finished state is drawn first and closed comes
        // after the reward.
        if (closeWhenDone) closeRequested_ = true;
    }
    if (showing_) refreshOverlay();
}

void DemoAdNetwork::update(double seconds) {
    // A negative wait means that no answer is pending.
    if (initWait_ >= 0.0) {
        initWait_ -= seconds;
        if (initWait_ <= 0.0) {
            // Disarmed before the listener is called, so an initialize() made from within the
            // answer arms a fresh wait that is kept.
            initWait_ = -1.0;
            if (AdInitListener* l = listener_) {
                if (mode_ == DemoAdMode::InitFail)
                    l->initFail("demo network: the app id was refused");
                else
                    l->initSuccess();
            }
        }
    }
    tickSlot(interstitialSlot_, Kind::Interstitial, seconds);
    tickSlot(rewardedSlot_, Kind::Rewarded, seconds);
    // Comes after the slots: an advertisement shown from a loaded handler gets its first tick in
    // this same update.
    if (showing_) tickShowing(seconds);
}

void DemoAdNetwork::buildOverlay() {
    Engine& e = engine_;
    GameObject* canvas = e.createObject(kOverlayName);
    canvas->addComponent<Canvas>()->sortOrder = kOverlaySortOrder;
    // Keeps the overlay in place if the game loads another scene while the advertisement is up.
    e.keepAcrossLoads(canvas);
    overlay_ = canvas->id();
    const bool rewarded = showing_->kind == Kind::Rewarded;

    GameObject* backdrop = e.createObject("DemoAdBackdrop", canvas);
    backdrop->addComponent<RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    // Catches the pointer over the whole canvas, so presses beside the card do not reach the
    // game's UI behind it.
    image(backdrop, kBackdrop, true);

    GameObject* card = element(e, kCardName, canvas, Vec2(0.5, 0.5), kCardPosition, kCardSize);
    shaped(card, cardShape(), kCardA, true);
    card->addComponent<Button>()->onClick = [this] {
        if (showing_) raise(showing_->kind, &InterstitialEvents::clicked, &RewardedEvents::clicked);
    };
    // The card reacts to the pointer but stays out of key focus, so a confirm key is not taken as
    // a click on the advertisement.
    card->getComponent<Button>()->focusable = false;
    GameObject* rim = e.createObject("DemoAdRim", card);
    rim->addComponent<RectTransform>()->setStretched(Vec2(0.0, 1.0), Vec2(1.0, 1.0));
    rim->getComponent<RectTransform>()->pivot = Vec2(0.5, 1.0);
    rim->getComponent<RectTransform>()->sizeDelta = Vec2(0.0, 90.0);
    text(rim, rewarded ? "DEMO VIDEO" : "DEMO ADVERTISEMENT", 40.0, kGold, true);
    GameObject* emblem = element(e, kEmblemName, card, Vec2(0.5, 0.5), Vec2(0.0, 40.0), Vec2(220.0, 220.0));
    shaped(emblem, discShape(), kGold);
    GameObject* mark = e.createObject("DemoAdMark", emblem);
    mark->addComponent<RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    text(mark, "AD", 72.0, Vec4f(0.36f, 0.16f, 0.46f, 1.0f), true)->outlineColor = Vec4f(0.0f);
    // Starts at the emblem's centre; refreshOverlay() moves it around that same point, so the two
    // positions must change together.
    shaped(element(e, kOrbitName, card, Vec2(0.5, 0.5), Vec2(0.0, 40.0), Vec2(54.0, 54.0)), discShape(), kCream);
    text(element(e, "DemoAdLine", card, Vec2(0.5, 0.0), Vec2(0.0, 150.0), Vec2(560.0, 60.0)),
         rewarded ? "Watch to the end for your reward" : "A word from our sponsors", 30.0, kCream);
    GameObject* track = element(e, "DemoAdTrack", card, Vec2(0.5, 0.0), Vec2(0.0, 70.0), Vec2(500.0, 26.0));
    shaped(track, pillShape(), kTrack);
    GameObject* progress = e.createObject(kProgressName, track);
    progress->addComponent<RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    Image* bar = shaped(progress, pillShape(), kGold);
    bar->filled = true;
    bar->fillMethod = FillMethod::Horizontal;
    bar->setFillAmount(0.0);

    text(element(e, kCountdownName, canvas, Vec2(0.5, 0.0), Vec2(0.0, 300.0), Vec2(680.0, 80.0)), "", 46.0, kCream, true);
    GameObject* button = element(e, kCloseButtonName, canvas, Vec2(0.5, 0.0), Vec2(0.0, kButtonFromBottom), kButtonSize);
    shaped(button, pillShape(), kButton, true);
    button->addComponent<Button>()->onClick = [this] { close(); };
    GameObject* label = e.createObject(kCloseLabelName, button);
    label->addComponent<RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    text(label, "", 44.0, Vec4f(0.16f, 0.07f, 0.02f, 1.0f), true)->outlineColor = Vec4f(0.0f);
}

// Finds the changing parts by name and path under the canvas. A part that is renamed or moved to
// another parent in buildOverlay() is skipped without an error and just stops changing.
void DemoAdNetwork::refreshOverlay() {
    GameObject* canvas = engine_.findById(overlay_);
    if (!canvas || !showing_) return;
    const Showing& s = *showing_;
    // Drives all the motion, so the card stands still once the time has ended.
    const double t = s.elapsed;
    const double left = std::max(0.0, s.length - s.elapsed);
    // Rounds up, so 4.2 s left reads 5 and the last fraction of a second reads 1. The tiny
    // subtraction keeps a rounding error such as 3.0000000001 from reading 4.
    const int whole = static_cast<int>(std::ceil(left - 1e-9));
    auto find = [&](const char* name) { return canvas->findChild(name); };
    if (GameObject* card = find(kCardName))
        card->getComponent<Image>()->color = mix(kCardA, kCardB, static_cast<float>(0.5 + 0.5 * std::sin(t * 1.7)));
    if (GameObject* emblem = canvas->findChild(std::string(kCardName) + "/" + kEmblemName)) {
        // Swings between 170 and 230 units.
        const double size = 200.0 + 30.0 * std::sin(t * 4.0);
        emblem->getComponent<RectTransform>()->sizeDelta = Vec2(size, size);
    }
    if (GameObject* orbit = canvas->findChild(std::string(kCardName) + "/" + kOrbitName))
        orbit->getComponent<RectTransform>()->anchoredPosition = Vec2(170.0 * std::cos(t * 2.5), 40.0 + 170.0 * std::sin(t * 2.5));
    if (GameObject* p = canvas->findChild(std::string(kCardName) + "/DemoAdTrack/" + kProgressName))
        p->getComponent<Image>()->setFillAmount(s.length > 0 ? std::min(1.0, s.elapsed / s.length) : 1.0);
    const bool rewarded = s.kind == Kind::Rewarded;
    std::string countdown;
    if (rewarded)
        countdown = s.ended ? "Reward earned!" : "Reward in " + std::to_string(whole);
    else
        countdown = s.ended ? "Thanks for watching" : "Ad ends in " + std::to_string(whole);
    if (GameObject* c = find(kCountdownName)) c->getComponent<Text>()->text = countdown;
    if (GameObject* label = canvas->findChild(std::string(kCloseButtonName) + "/" + kCloseLabelName))
        label->getComponent<Text>()->text = rewarded && !s.ended ? "Skip" : "Close";
}

} // namespace engine
