#include "game/scenes/ShopWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"
#include "game/art/HeroOutfit.h"
#include "game/art/Palette.h"
#include "game/art/ShopPictures.h"
#include "game/menu/Shops.h"
#include "game/menu/characterCustomization.h"
#include "game/scenes/ShopWindowDriver.h"

#include <string>

namespace game {
namespace {

using engine::Vec2;
using engine::Vec4f;
using palette::srgb;

// ---- The values the shop window leaves to the scene, in one place (canvas units of the
// 720 x 1280 reference).

// Everything stands in a column of the reference width, centred: on a wide window the tabs,
// arrows and badges stay beside the stand instead of running to the screen's edges.
constexpr double kColumnWidth = 720.0;
// The top bar: title, balance and close button.
constexpr double kTopBarHeight = 178.0;
const char* const kTitle = "Bazaar Shop";
// The bottom panel: item name, price, buy or select, and the category tabs.
constexpr double kBottomHeight = 446.0;
// Item arrows at the stand's sides, this far up from the bottom panel.
constexpr double kArrowLift = 300.0;
const Vec2 kArrowSize(116.0, 150.0);
// Buttons: the buy/select button and the tabs (all above the 88-unit thumb minimum).
const Vec2 kActionSize(330.0, 116.0);
const Vec2 kTabSize(166.0, 112.0);
const Vec2 kCloseSize(104.0, 104.0);
// Texts.
constexpr double kTitleSize = 52.0;
constexpr double kNameSize = 54.0;
constexpr double kPriceSize = 46.0;
constexpr double kButtonTextSize = 44.0;
constexpr double kTabTextSize = 32.0;
constexpr double kBalanceSize = 34.0;
// The balance pills: the coins' one wide enough for ten digits, the lamps' for five, each
// with its icon at the left and a margin inside the rim at the right.
constexpr double kCoinPillWidth = 340.0;
constexpr double kLampPillWidth = 214.0;
constexpr double kPillGap = 12.0;
constexpr double kPillValueLeft = 74.0;
constexpr double kPillValueRight = 24.0;
// The note beside a knife's price: the lamps it brings.
const Vec2 kLampNotePos(-40.0, -100.0), kLampNoteSize(220.0, 60.0);
constexpr double kLampNoteSize_ = 34.0;
// The badge on the panel while the previewed hero, cap or knife is worn.
const char* const kWornText = "Worn";
const Vec2 kWornSize(136.0, 56.0);
// What the name label says before a category is chosen.
const char* const kChooseHint = "Choose a category";
// Button captions keep this share of the button's height clear at either end.
constexpr double kCaptionInset = 0.2;
// Colours: carved wood with brass, cream texts, a green buy and a gold select button.
const Vec4f kWood = srgb(0x6b3a1f, 0.94f);
const Vec4f kWoodDark = srgb(0x4a2412, 0.96f);
const Vec4f kBrass = srgb(0xe2a93a);
const Vec4f kCream = srgb(0xfff2d6);
const Vec4f kGoldText = srgb(0xffd24a);
const Vec4f kBuyGreen = srgb(0x3aa84a);
// The buy button while the balance is short of the price: greyed, its caption faded.
const Vec4f kBuyDim = srgb(0x6f7a66, 0.85f);
const Vec4f kCreamDim = srgb(0xfff2d6, 0.6f);
const Vec4f kSelectGold = srgb(0xf0b02c);
const Vec4f kTabIdle = srgb(0xa86a38);
const Vec4f kTabOpen = srgb(0xf0b02c);
const Vec4f kArrowTeal = srgb(0x1f9a9a);
const Vec4f kCloseRed = srgb(0xc42a30);
// The camera while the shop is open, placed from the stand hero: the hero between the top bar
// and the panel.
const engine::Vec3 kCameraOffset(0.0, 2.55, -8.4);
const engine::Vec3 kCameraEuler(11.0, 0.0, 0.0);
constexpr double kCameraFieldOfView = 52.0;

engine::RectTransform* place(engine::GameObject* o, const Vec2& anchor, const Vec2& pos, const Vec2& size) {
    auto* r = o->addComponent<engine::RectTransform>();
    r->setAnchored(anchor, pos, size);
    r->pivot = anchor;
    return r;
}

engine::Text* label(engine::Engine& e, engine::GameObject* parent, const std::string& name, const std::string& text,
                    double size, const Vec4f& color, bool bold = true) {
    engine::GameObject* o = e.createObject(name, parent);
    o->addComponent<engine::RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    auto* t = o->addComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->wrap = false;
    t->outlineColor = Vec4f(0.18f, 0.08f, 0.02f, 0.7f);
    return t;
}

engine::Image* picture(engine::GameObject* o, const engine::TexturePtr& tex, const Vec4f& color = Vec4f(1.0f)) {
    auto* img = o->addComponent<engine::Image>();
    img->sprite = engine::Sprite::whole(tex);
    img->color = color;
    return img;
}

// A rounded panel picture sized for a rect of the given canvas size.
engine::TexturePtr panelFor(const Vec2& size, int radius, const Vec4f& fill, const Vec4f& rim, int rimWidth, int lip) {
    return roundedPanelPicture(static_cast<int>(size.x), static_cast<int>(size.y), radius, fill, rim, rimWidth, lip);
}

// A button with a rounded face and a centred label; returns the button.
engine::Button* button(engine::Engine& e, engine::GameObject* parent, const std::string& name, const Vec2& anchor,
                       const Vec2& pos, const Vec2& size, const Vec4f& face, const std::string& text, double textSize,
                       std::function<void()> onClick, engine::Text** labelOut = nullptr) {
    engine::GameObject* o = e.createObject(name, parent);
    place(o, anchor, pos, size);
    picture(o, panelFor(size, 26, face, kBrass, 5, 9));
    auto* b = o->addComponent<engine::Button>();
    b->onClick = std::move(onClick);
    // The window answers the keys itself (arrows step, Up/Down change tab, Enter buys or
    // selects): the generic keyboard focus stays out of it.
    b->focusable = false;
    if (!text.empty()) {
        engine::GameObject* holder = e.createObject(name + "Label", o);
        const double inset = size.y * kCaptionInset;
        place(holder, Vec2(0.5, 0.5), Vec2(0.0, 4.0), Vec2(size.x - 2.0 * inset, size.y - 16.0))->pivot = Vec2(0.5, 0.5);
        engine::Text* t = label(e, holder, name + "Text", text, textSize, kCream);
        if (labelOut) *labelOut = t;
    }
    return b;
}

// A button showing only a picture (arrows, close).
engine::Button* iconButton(engine::Engine& e, engine::GameObject* parent, const std::string& name, const Vec2& anchor,
                           const Vec2& pos, const Vec2& size, const Vec4f& face, const engine::TexturePtr& icon,
                           std::function<void()> onClick) {
    engine::Button* b = button(e, parent, name, anchor, pos, size, face, "", 0.0, std::move(onClick));
    engine::GameObject* glyph = e.createObject(name + "Icon", &b->gameObject());
    const double side = std::min(size.x, size.y) * 0.62;
    place(glyph, Vec2(0.5, 0.5), Vec2(0.0, 4.0), Vec2(side, side))->pivot = Vec2(0.5, 0.5);
    picture(glyph, icon)->raycastTarget = false;
    return b;
}

// A pill with an icon and a number: the balance of coins or lamps.
engine::Text* balancePill(engine::Engine& e, engine::GameObject* parent, const std::string& name, const Vec2& pos,
                          double width, const engine::TexturePtr& icon) {
    const Vec2 size(width, 70.0);
    engine::GameObject* pill = e.createObject(name, parent);
    place(pill, Vec2(0.0, 0.0), pos, size);
    picture(pill, panelFor(size, 33, kWoodDark, kBrass, 3, 0))->raycastTarget = false;
    engine::GameObject* ic = e.createObject(name + "Icon", pill);
    place(ic, Vec2(0.0, 0.5), Vec2(10.0, 0.0), Vec2(58.0, 58.0))->pivot = Vec2(0.0, 0.5);
    picture(ic, icon)->raycastTarget = false;
    engine::GameObject* holder = e.createObject(name + "Value", pill);
    place(holder, Vec2(0.0, 0.5), Vec2(kPillValueLeft, 0.0), Vec2(width - kPillValueLeft - kPillValueRight, 60.0))->pivot = Vec2(0.0, 0.5);
    engine::Text* t = label(e, holder, name + "Text", "0", kBalanceSize, kGoldText);
    t->alignment = engine::TextAlign::Left;
    return t;
}

} // namespace

engine::GameObject* buildShopWindow(engine::Engine& engine, engine::GameObject* canvas, engine::GameObject* standHero) {
    engine::GameObject* window = engine.createObject("ShopWindow", canvas);
    // Hidden from the start: the menu's shop button shows it, and showing it opens the shop.
    window->setActive(false);
    window->addComponent<engine::RectTransform>()->setStretched(Vec2(0.0), Vec2(1.0));
    // A clear sheet over the menu so that nothing under the shop takes a press.
    picture(window, nullptr, Vec4f(0.0f));
    window->addComponent<engine::EventSystem>();
    engine::GameObject* column = engine.createObject("ShopColumn", window);
    auto* columnRect = column->addComponent<engine::RectTransform>();
    columnRect->anchorMin = Vec2(0.5, 0.0);
    columnRect->anchorMax = Vec2(0.5, 1.0);
    columnRect->sizeDelta = Vec2(kColumnWidth, 0.0);

    auto* shops = standHero->addComponent<Shops>();
    shops->setRig(findHeroOutfit(standHero));
    auto* driver = window->addComponent<ShopWindowDriver>();
    driver->shops = shops;
    driver->standOutfit = standHero->getComponent<characterCustomization>();
    driver->cameraOffset = kCameraOffset;
    driver->cameraEuler = kCameraEuler;
    driver->cameraFieldOfView = kCameraFieldOfView;
    driver->tabColor = kTabIdle;
    driver->tabOpenColor = kTabOpen;
    // Cream reads on the idle wood, dark ink on the open tab's gold.
    driver->tabTextColor = kCream;
    driver->tabOpenTextColor = kWoodDark;

    // Top bar.
    engine::GameObject* top = engine.createObject("ShopTopBar", column);
    auto* topRect = top->addComponent<engine::RectTransform>();
    topRect->anchorMin = Vec2(0.0, 1.0);
    topRect->anchorMax = Vec2(1.0, 1.0);
    topRect->pivot = Vec2(0.5, 1.0);
    topRect->sizeDelta = Vec2(0.0, kTopBarHeight);
    picture(top, panelFor(Vec2(720.0, kTopBarHeight), 30, kWood, kBrass, 5, 0));
    engine::GameObject* titleHolder = engine.createObject("ShopTitle", top);
    place(titleHolder, Vec2(0.5, 1.0), Vec2(0.0, -16.0), Vec2(460.0, 70.0));
    label(engine, titleHolder, "ShopTitleText", kTitle, kTitleSize, kGoldText);
    driver->coins = balancePill(engine, top, "ShopCoins", Vec2(24.0, 20.0), kCoinPillWidth, coinPicture(64));
    driver->lamps = balancePill(engine, top, "ShopLamps", Vec2(24.0 + kCoinPillWidth + kPillGap, 20.0), kLampPillWidth,
                                lampPicture(64));
    iconButton(engine, top, "ShopClose", Vec2(1.0, 0.0), Vec2(-24.0, 18.0), kCloseSize, kCloseRed, crossPicture(64),
               [shops] { shops->CloseStore(); });

    // Arrows beside the stand.
    iconButton(engine, column, "ShopLeft", Vec2(0.0, 0.0), Vec2(18.0, kBottomHeight + kArrowLift), kArrowSize, kArrowTeal,
               arrowPicture(64, true), [shops] { shops->lArrow(); });
    iconButton(engine, column, "ShopRight", Vec2(1.0, 0.0), Vec2(-18.0, kBottomHeight + kArrowLift), kArrowSize,
               kArrowTeal, arrowPicture(64, false), [shops] { shops->rArrow(); });

    // Bottom panel.
    engine::GameObject* panel = engine.createObject("ShopPanel", column);
    auto* panelRect = panel->addComponent<engine::RectTransform>();
    panelRect->anchorMin = Vec2(0.0, 0.0);
    panelRect->anchorMax = Vec2(1.0, 0.0);
    panelRect->pivot = Vec2(0.5, 0.0);
    panelRect->sizeDelta = Vec2(0.0, kBottomHeight);
    picture(panel, panelFor(Vec2(720.0, kBottomHeight), 36, kWood, kBrass, 5, 0));

    engine::GameObject* nameHolder = engine.createObject("ShopName", panel);
    place(nameHolder, Vec2(0.5, 1.0), Vec2(0.0, -22.0), Vec2(640.0, 70.0));
    shops->clothName = label(engine, nameHolder, "ShopNameText", kChooseHint, kNameSize, kCream);

    engine::GameObject* priceRow = engine.createObject("ShopPriceRow", panel);
    place(priceRow, Vec2(0.5, 1.0), Vec2(0.0, -96.0), Vec2(420.0, 60.0));
    engine::GameObject* priceCoin = engine.createObject("ShopPriceCoin", priceRow);
    place(priceCoin, Vec2(0.0, 0.5), Vec2(40.0, 0.0), Vec2(54.0, 54.0))->pivot = Vec2(0.0, 0.5);
    picture(priceCoin, coinPicture(64))->raycastTarget = false;
    driver->priceCoin = priceCoin;
    engine::GameObject* priceHolder = engine.createObject("ShopPrice", priceRow);
    place(priceHolder, Vec2(0.0, 0.5), Vec2(104.0, 0.0), Vec2(300.0, 60.0))->pivot = Vec2(0.0, 0.5);
    shops->Price = label(engine, priceHolder, "ShopPriceText", "", kPriceSize, kGoldText);
    shops->Price->alignment = engine::TextAlign::Left;

    engine::GameObject* worn = engine.createObject("ShopWorn", panel);
    place(worn, Vec2(1.0, 1.0), Vec2(-22.0, -100.0), kWornSize);
    picture(worn, panelFor(kWornSize, 26, kTabIdle, kBrass, 3, 0))->raycastTarget = false;
    // The word keeps clear of the badge's rounded ends.
    engine::GameObject* wornWord = engine.createObject("ShopWornWord", worn);
    place(wornWord, Vec2(0.5, 0.5), Vec2(0.0), Vec2(kWornSize.x - 32.0, kWornSize.y - 8.0));
    label(engine, wornWord, "ShopWornText", kWornText, 30.0, kGoldText);
    worn->setActive(false);
    driver->wornBadge = worn;
    // In the badge's place (a knife for sale is never the one worn).
    engine::GameObject* note = engine.createObject("ShopLampNote", panel);
    place(note, Vec2(1.0, 1.0), kLampNotePos, kLampNoteSize);
    driver->lampNote = label(engine, note, "ShopLampNoteText", "", kLampNoteSize_, kCream);
    driver->lampNote->alignment = engine::TextAlign::Right;
    driver->lampNote->gameObject().setActive(false);

    const Vec2 actionPos(0.0, 160.0);
    engine::Button* buy = button(engine, panel, "ShopBuy", Vec2(0.5, 0.0), actionPos, kActionSize, kBuyGreen, "Buy",
                                 kButtonTextSize, [shops] { shops->BuyBtn(); });
    buy->gameObject().setActive(false);
    shops->buyBtn = &buy->gameObject();
    driver->buyFace = buy->gameObject().getComponent<engine::Image>();
    driver->buyColor = driver->buyFace->color;
    driver->buyDimColor = kBuyDim;
    if (engine::GameObject* caption = buy->gameObject().findChild("ShopBuyLabel/ShopBuyText")) {
        driver->buyCaption = caption->getComponent<engine::Text>();
        driver->buyCaptionColor = driver->buyCaption->color;
        driver->buyCaptionDimColor = kCreamDim;
    }
    engine::Button* select = button(engine, panel, "ShopSelect", Vec2(0.5, 0.0), actionPos, kActionSize, kSelectGold,
                                    "Select", kButtonTextSize, [shops] { shops->SelectBtn(); }, &shops->SelectButtonText);
    select->gameObject().setActive(false);
    shops->selectBtn = &select->gameObject();

    // The four category tabs along the bottom.
    struct Tab {
        const char* name;
        const char* text;
        void (Shops::*open)();
    };
    const Tab tabs[4] = {{"ShopHeroes", "Heroes", &Shops::charButton},
                         {"ShopCaps", "Caps", &Shops::capButton},
                         {"ShopKnives", "Knives", &Shops::knifButton},
                         {"ShopItems", "Items", &Shops::otherButton}};
    const double gap = (720.0 - 4.0 * kTabSize.x) / 5.0;
    for (int i = 0; i < 4; ++i) {
        const double x = gap + i * (kTabSize.x + gap);
        auto open = tabs[i].open;
        engine::Text* caption = nullptr;
        driver->tabs.push_back(button(engine, panel, tabs[i].name, Vec2(0.0, 0.0), Vec2(x, 24.0), kTabSize, Vec4f(1.0f),
                                      tabs[i].text, kTabTextSize, [shops, open] { (shops->*open)(); }, &caption));
        driver->tabTexts.push_back(caption);
        driver->tabs.back()->gameObject().getComponent<engine::Image>()->color = kTabIdle;
    }
    return window;
}

} // namespace game
