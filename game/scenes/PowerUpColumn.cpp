#include "game/scenes/PowerUpColumn.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Ui.h"
#include "game/art/Pickups.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace game {
namespace {
// Room kept for the column on the 720x1280 canvas: the right edge, from 230 below the top
// down to 760 below the top (the top bar with coins, score and lamps lies above it).
const engine::Vec2 kPowerUpColumnTopRight(-16.0, -230.0);
const engine::Vec2 kPowerUpColumnSize(170.0, 530.0);
// Four panels fit the column with this much between them.
constexpr double kEntrySpacing = 10.0;
const engine::Vec2 kEntrySize(124.0, 124.0);
// Inside a panel: the picture in the middle, and the gauge, a ring drawn over the picture's
// whole square that empties round the clock, over a dark ring of the same shape.
const engine::Vec2 kPictureSize(104.0, 104.0);
// The plate: brass with a darker rim and a soft shadow under it, and the trough's colour.
const engine::Vec4f kBrassLight(0.98f, 0.84f, 0.48f, 1.0f);
const engine::Vec4f kBrassDark(0.72f, 0.50f, 0.20f, 1.0f);
const engine::Vec4f kRim(0.42f, 0.24f, 0.10f, 1.0f);
const engine::Vec4f kTrough(0.22f, 0.12f, 0.06f, 0.85f);
// The gauge is drawn in its picture's own colours.
const engine::Vec4f kGaugeTint(1.0f, 1.0f, 1.0f, 1.0f);
constexpr int kPlateTexture = 128;

// Distance from a point to the edge of a rounded rectangle (negative inside).
double roundedBoxDistance(double x, double y, double halfW, double halfH, double radius) {
    const double qx = std::abs(x) - (halfW - radius);
    const double qy = std::abs(y) - (halfH - radius);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - radius;
}

uint8_t byte(double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); }

// The brass plate of every panel, made once: a vertical brass gradient with a bright top
// edge, a dark rim, and a soft shadow below and to the right.
const engine::TexturePtr& plateTexture() {
    static const engine::TexturePtr texture = [] {
        const int n = kPlateTexture;
        auto t = std::make_shared<engine::Texture>("PowerUpPlate", n, n);
        t->repeat = false;
        const double half = n * 0.5, radius = n * 0.2, inset = n * 0.06;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x < n; ++x) {
                const double px = x + 0.5 - half, py = y + 0.5 - half;
                const double plate = roundedBoxDistance(px + 2.0, py + 2.0, half - inset, half - inset, radius);
                const double shadow = roundedBoxDistance(px - 3.0, py - 4.0, half - inset, half - inset, radius);
                // Shadow alone outside the plate.
                double r = 0.0, g = 0.0, b = 0.0;
                double a = 0.35 * std::clamp(1.0 - shadow / 6.0, 0.0, 1.0);
                if (plate < 1.0) {
                    const double cover = std::clamp(1.0 - plate, 0.0, 1.0);
                    const double k = static_cast<double>(y) / n; // 0 at the top
                    engine::Vec4f c = kBrassLight * float(1.0 - k) + kBrassDark * float(k);
                    // The rim, and a bright line just inside its top.
                    if (plate > -5.0) c = kRim;
                    else if (plate > -8.0 && py < 0.0) c = c * 0.6f + engine::Vec4f(1.0f) * 0.4f;
                    r = c.x * cover + r * (1.0 - cover);
                    g = c.y * cover + g * (1.0 - cover);
                    b = c.z * cover + b * (1.0 - cover);
                    a = cover + a * (1.0 - cover);
                }
                t->setPixel(x, y, byte(r), byte(g), byte(b), byte(a));
            }
        }
        return t;
    }();
    return texture;
}

engine::GameObject* image(engine::Engine& engine, const char* name, engine::GameObject* parent, const engine::Vec2& anchor,
                          const engine::Vec2& position, const engine::Vec2& size) {
    engine::GameObject* o = engine.createObject(name, parent);
    auto* rect = o->addComponent<engine::RectTransform>();
    rect->setAnchored(anchor, position, size);
    rect->pivot = anchor;
    auto* img = o->addComponent<engine::Image>();
    img->raycastTarget = false;
    return o;
}

} // namespace

engine::Vec2 powerUpEntrySize() { return kEntrySize; }

engine::GameObject* buildPowerUpColumn(engine::Engine& engine, engine::GameObject* canvas) {
    engine::GameObject* column = engine.createObject("pwList", canvas);
    auto* rect = column->addComponent<engine::RectTransform>();
    rect->setAnchored(engine::Vec2(1.0, 1.0), kPowerUpColumnTopRight, kPowerUpColumnSize);
    rect->pivot = engine::Vec2(1.0, 1.0);
    auto* stack = column->addComponent<engine::LayoutGroup>();
    stack->vertical = true;
    stack->spacing = kEntrySpacing;
    return column;
}

engine::GameObject* buildPowerUpEntry(engine::Engine& engine) {
    engine::GameObject* panel = image(engine, "pwEntry", nullptr, engine::Vec2(0.5, 1.0), engine::Vec2(0.0), kEntrySize);
    auto* plate = panel->getComponent<engine::Image>();
    plate->sprite = engine::Sprite::whole(plateTexture());

    image(engine, "Icon2", panel, engine::Vec2(0.5, 0.5), engine::Vec2(0.0), kPictureSize)
        ->getComponent<engine::Image>()
        ->preserveAspect = true;
    // Every gauge ring has the same shape: the trough is any one of them, darkened.
    auto* trough = image(engine, "Trough", panel, engine::Vec2(0.5, 0.5), engine::Vec2(0.0), kPictureSize)
                       ->getComponent<engine::Image>();
    trough->sprite = engine::Sprite::whole(powerUpGauge("Magnet"));
    trough->color = kTrough;
    auto* gauge = image(engine, "Icon", panel, engine::Vec2(0.5, 0.5), engine::Vec2(0.0), kPictureSize)
                      ->getComponent<engine::Image>();
    gauge->filled = true;
    gauge->fillMethod = engine::FillMethod::Radial;
    gauge->color = kGaugeTint;
    return panel;
}

} // namespace game
