#include "game/scenes/ShopWindowDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Ui.h"
#include "game/menu/Shops.h"
#include "game/menu/characterCustomization.h"
#include "game/services/SavedKeys.h"

#include <fmt/format.h>

#include <string>

namespace game {

void ShopWindowDriver::onEnabled() {
    if (shops) shops->OpenStore();
    // Never on an empty panel: the tab used last (kept in the saves, so across restarts too),
    // or the first one when there is none or the saved value is not a tab. A value that is no
    // tab (out of range, or an entry that does not decode) is written over with the tab shown.
    const int32_t stored = ProtectedPrefs::GetInt(keys::ShopTab.name, -1);
    const bool isTab = stored >= 0 && stored < static_cast<int32_t>(tabs.size());
    savedTab_ = isTab ? stored : (keys::has(keys::ShopTab) ? -1 : 0);
    if (shops && shops->category() == Shops::Category::None && !tabs.empty())
        tabs[static_cast<size_t>(isTab ? stored : 0)]->press();
    if (engine::Camera* cam = engine::Camera::main(engine())) {
        engine::Transform& t = cam->transform();
        savedPosition_ = t.position();
        savedRotation_ = t.rotation();
        savedFieldOfView_ = cam->fieldOfView;
        cameraSaved_ = true;
        const engine::Vec3 stand = shops ? shops->transform().position() : engine::Vec3(0.0);
        t.setPosition(stand + cameraOffset);
        t.setEulerAngles(cameraEuler);
        cam->fieldOfView = cameraFieldOfView;
    }
}

void ShopWindowDriver::onDisabled() {
    // If the window goes because the shop is already closed, store is false and CloseStore is not
    // called again.
    if (Shops::store && shops) shops->CloseStore();
    // With no main camera at opening nothing was saved, so there is nothing to restore.
    if (cameraSaved_) {
        if (engine::Camera* cam = engine::Camera::main(engine())) {
            cam->transform().setPosition(savedPosition_);
            cam->transform().setRotation(savedRotation_);
            cam->fieldOfView = savedFieldOfView_;
        }
        cameraSaved_ = false;
    }
    // Outside the shop the stand wears what the player chose.
    if (standOutfit && standOutfit->isLive()) standOutfit->Customize();
}

void ShopWindowDriver::onUpdate() {
    if (!Shops::store) {
        gameObject().setActive(false);
        return;
    }
    const engine::Input& in = input();
    if (shops) {
        // One thing per frame, a press first: a press acts on the item the player sees, and
        // a step shows its item before anything can be bought or selected.
        const engine::Gamepad& pad = in.gamepad();
        if (in.keyPressed(engine::Key::Enter) || pad.pressed(engine::PadButton::South)) pressAction();
        else if (in.keyPressed(engine::Key::Left) || in.keyPressed(engine::Key::A) || pad.leftPressed()) shops->lArrow();
        else if (in.keyPressed(engine::Key::Right) || in.keyPressed(engine::Key::D) || pad.rightPressed()) shops->rArrow();
        else if (in.keyPressed(engine::Key::Up) || in.keyPressed(engine::Key::W) || pad.upPressed()) stepCategory(-1);
        else if (in.keyPressed(engine::Key::Down) || in.keyPressed(engine::Key::S) || pad.downPressed()) stepCategory(1);
    }
    if (coins) coins->text = std::to_string(keys::getInt(keys::Coins));
    if (lamps) lamps->text = std::to_string(keys::getInt(keys::mLamp));
    if (priceCoin && shops && shops->Price) priceCoin->setActive(!shops->Price->text.empty());
    if (wornBadge) wornBadge->setActive(previewIsWorn());
    if (shops) {
        const int open = static_cast<int>(shops->category()) - 1;
        if (open >= 0 && open != savedTab_) {
            savedTab_ = open;
            keys::setInt(keys::ShopTab, open);
        }
        for (size_t i = 0; i < tabs.size(); ++i)
            if (auto* img = tabs[i]->gameObject().getComponent<engine::Image>())
                img->color = static_cast<int>(i) == open ? tabOpenColor : tabColor;
        for (size_t i = 0; i < tabTexts.size(); ++i)
            if (tabTexts[i]) tabTexts[i]->color = static_cast<int>(i) == open ? tabOpenTextColor : tabTextColor;
        showOffer();
    }
}

void ShopWindowDriver::showOffer() {
    const bool forSale = shops->buyBtn && shops->buyBtn->activeSelf();
    const int32_t lamps = shops->buyLamps();
    if (lampNote) {
        lampNote->gameObject().setActive(forSale && lamps > 0);
        lampNote->text = fmt::format("+{} {}", lamps, lamps == 1 ? "lamp" : "lamps");
    }
    // Too dear: the button looks it (a press still goes to the shop, which ignores it).
    const int32_t price = shops->buyPrice();
    const bool affordable = price >= 0 && keys::getInt(keys::Coins) >= price;
    if (buyFace) buyFace->color = affordable ? buyColor : buyDimColor;
    if (buyCaption) buyCaption->color = affordable ? buyCaptionColor : buyCaptionDimColor;
}

bool ShopWindowDriver::previewIsWorn() const {
    if (!shops) return false;
    const int item = shops->currentItem();
    switch (shops->category()) {
    case Shops::Category::Characters: {
        // The run shows the first hero for any value but 2, 3 and 4; the first cap likewise.
        const int player = keys::getInt(keys::Player);
        // Saved heroes count from 1 and items from 0: a saved 3 matches item 2, a saved 0 or 7
        // matches item 0.
        return item == ((player >= 2 && player <= 4) ? player - 1 : 0);
    }
    case Shops::Category::Caps: {
        const int cap = keys::getInt(keys::Helmet);
        return item == ((cap >= 1 && cap <= 4) ? cap - 1 : 0);
    }
    // Knives have no fallback: a saved 0 gives -1, which matches no item from 0 up.
    case Shops::Category::Knives: return item == keys::getInt(keys::Whinger) - 1;
    default: return false;
    }
}

void ShopWindowDriver::pressAction() {
    if (!shops) return;
    for (engine::GameObject* b : {shops->buyBtn, shops->selectBtn})
        if (b && b->activeInHierarchy())
            if (auto* button = b->getComponent<engine::Button>()) {
                button->press();
                // One key press makes one action, even if pressing buy brings up the select
                // button.
                return;
            }
}

// Needs shops to be set; onUpdate calls it only then.
void ShopWindowDriver::stepCategory(int step) {
    if (tabs.empty()) return;
    const int n = static_cast<int>(tabs.size());
    const int open = static_cast<int>(shops->category()) - 1; // -1: none open
    // Wraps at both ends: with four tabs, -1 from tab 0 gives (-1 + 4) % 4 = 3. The added n is
    // needed because % keeps the minus sign. With none open, down starts at the first tab and up
    // at the last.
    const int next = open < 0 ? (step > 0 ? 0 : n - 1) : ((open + step) % n + n) % n;
    tabs[static_cast<size_t>(next)]->press();
}

} // namespace game
