#pragma once
// Runs the shop window around the Shops component: opens the shop when the window is shown
// and hides the window when the shop closes (close button, Escape), frames the stand hero
// with the camera while open, keeps the balance and the category tabs up to date, and lets
// the keyboard step items (arrows), buy or select (Enter) and change category (up, down).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

class Shops;
class characterCustomization;

class ShopWindowDriver : public engine::Component {
public:
    // The shop on the stand hero, and the stand's outfit (re-applied when the shop closes).
    Shops* shops = nullptr;
    characterCustomization* standOutfit = nullptr;
    // Balance labels.
    engine::Text* coins = nullptr;
    engine::Text* lamps = nullptr;
    // The coin beside the price, hidden while the price label is empty.
    engine::GameObject* priceCoin = nullptr;
    // The badge shown while the previewed hero, cap or knife is the one worn.
    engine::GameObject* wornBadge = nullptr;
    // The category tabs in the order heroes, caps, knives, items, and their colours.
    std::vector<engine::Button*> tabs;
    engine::Vec4f tabColor{1.0f}, tabOpenColor{1.0f};
    // The tabs' captions (same order) and their inks on an idle and on the open tab.
    std::vector<engine::Text*> tabTexts;
    engine::Vec4f tabTextColor{1.0f}, tabOpenTextColor{1.0f};
    // The note beside a knife's price saying how many lamps it brings (its text, and the
    // object shown while the knife is for sale).
    engine::Text* lampNote = nullptr;
    // The buy button's face and caption, dimmed while the balance cannot pay the price.
    engine::Image* buyFace = nullptr;
    engine::Text* buyCaption = nullptr;
    engine::Vec4f buyColor{1.0f}, buyDimColor{1.0f};
    engine::Vec4f buyCaptionColor{1.0f}, buyCaptionDimColor{1.0f};
    // Camera placement while the shop is open: its offset from the stand hero, its angles and lens.
    engine::Vec3 cameraOffset{0.0};
    engine::Vec3 cameraEuler{0.0};
    double cameraFieldOfView = 60.0;

    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;
    const char* typeName() const override { return "ShopWindowDriver"; }

private:
    // Presses the visible one of the buy and select buttons.
    void pressAction();
    // Opens the category `step` tabs away from the open one.
    void stepCategory(int step);
    // True when the previewed hero, cap or knife is the one the player wears.
    bool previewIsWorn() const;
    // The lamp note and the buy button's dimming, after the preview.
    void showOffer();

    // The tab value in the saves (ShopTab) as last read or written; the window writes the
    // key only when the open tab differs from it.
    int32_t savedTab_ = 0;
    // The camera's placement before the shop framed the stand.
    bool cameraSaved_ = false;
    engine::Vec3 savedPosition_{0.0};
    engine::Quat savedRotation_{1.0, 0.0, 0.0, 0.0};
    double savedFieldOfView_ = 60.0;
};

} // namespace game
