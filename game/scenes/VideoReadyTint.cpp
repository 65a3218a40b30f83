/*
 * Chooses one colour per update from the video's readiness and writes it to the images on this
 * object and its direct children.
 */
#include "game/scenes/VideoReadyTint.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/services/ZarvinAds.h"

namespace game {

void VideoReadyTint::onUpdate() {
    const bool ready = ZarvinAds::IsVideoAdReadyStatic();
    // With the defaults, white dims to 0.55 grey at alpha 0.8.
    const engine::Vec4f colour = ready ? readyColour : engine::Vec4f(engine::Vec3f(readyColour) * dimShare, readyColour.w * 0.8f);
    if (auto* img = gameObject().getComponent<engine::Image>()) img->color = colour;
    for (engine::Transform* child : transform().children())
        if (auto* icon = child->gameObject().getComponent<engine::Image>()) icon->color = colour;
}

} // namespace game
