#include "game/menu/KnifeShowcase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/menu/Shops.h"

namespace game {

void KnifeShowcase::putBack() {
    if (!shown_) return;
    shown_->transform().setLocalPosition(engine::Vec3(0.0));
    shown_->transform().setLocalRotation(engine::identityQuat());
    shown_->transform().setLocalScale(engine::Vec3(1.0));
    shown_ = nullptr;
}

void KnifeShowcase::onLateUpdate() {
    if (!shop_) {
        const auto shops = engine().componentsOfType<Shops>();
        if (!shops.empty()) shop_ = shops.front();
    }
    engine::GameObject* knife = nullptr;
    if (shop_ && Shops::store && shop_->category() == Shops::Category::Knives)
        for (engine::GameObject* k : rig_.knifes)
            if (k && k->activeInHierarchy()) knife = k;
    if (knife != shown_) putBack();
    if (!knife) {
        turned_ = 0.0;
        return;
    }
    shown_ = knife;
    turned_ += kTurnDegreesPerSecond * time().deltaTime;
    // The knife's blade runs along +z of its own model, which the hand turns by (-90, 0, -30):
    // undo the hand's turn, stand the blade up, then turn it about the upright.
    const engine::Quat inHand = engine::quatFromEuler(engine::Vec3(-90.0, 0.0, -30.0));
    const engine::Quat bladeUp = engine::quatFromEuler(engine::Vec3(-90.0, 0.0, 0.0));
    const engine::Quat spin = engine::quatFromEuler(engine::Vec3(0.0, turned_, 0.0));
    const engine::Transform& hero = transform();
    knife->transform().setPosition(hero.transformPoint(kAt));
    knife->transform().setRotation(hero.rotation() * spin * bladeUp * glm::inverse(inHand));
    knife->transform().setLocalScale(engine::Vec3(kScale));
}

} // namespace game
