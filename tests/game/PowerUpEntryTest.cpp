// The power-up panel template and its column on the run's 720x1280 HUD.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Ui.h"
#include "game/scenes/PowerUpColumn.h"

#include <gtest/gtest.h>

namespace {

TEST(PowerUpEntry, APanelHasItsGaugeAndPictureAndFourFitTheColumn) {
    engine::Engine eng;
    engine::GameObject* canvas = eng.createObject("HUD");
    canvas->addComponent<engine::Canvas>()->referenceResolution = engine::Vec2(720.0, 1280.0);
    engine::GameObject* column = game::buildPowerUpColumn(eng, canvas);
    EXPECT_EQ(column->name(), "pwList");
    for (int i = 0; i < 4; ++i) game::buildPowerUpEntry(eng)->transform().setParent(&column->transform(), false);
    const engine::Vec2 size(720.0, 1280.0);
    const engine::Vec4 col = engine::RectTransform::objectRect(*column, size);
    // The column's room: the right edge, 230 to 760 below the top.
    EXPECT_NEAR(col.x + col.z, 720.0 - 16.0, 1e-9);
    EXPECT_NEAR(col.y + col.w, 1280.0 - 230.0, 1e-9);
    EXPECT_NEAR(col.y, 1280.0 - 760.0, 1e-9);
    double lastTop = col.y + col.w + 1.0;
    for (engine::Transform* child : column->transform().children()) {
        engine::GameObject& panel = child->gameObject();
        auto* gauge = panel.findChild("Icon") ? panel.findChild("Icon")->getComponent<engine::Image>() : nullptr;
        auto* picture = panel.findChild("Icon2") ? panel.findChild("Icon2")->getComponent<engine::Image>() : nullptr;
        ASSERT_NE(gauge, nullptr);
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(gauge->filled);
        EXPECT_FALSE(picture->filled);
        // Inside the column, one below the other, the gauge and picture inside their panel.
        const engine::Vec4 r = engine::RectTransform::objectRect(panel, size);
        EXPECT_GE(r.x, col.x - 1e-9);
        EXPECT_LE(r.x + r.z, col.x + col.z + 1e-9);
        EXPECT_GE(r.y, col.y - 1e-9);
        EXPECT_LT(r.y + r.w, lastTop);
        lastTop = r.y;
        for (engine::Image* img : {gauge, picture}) {
            const engine::Vec4 i = engine::RectTransform::objectRect(img->gameObject(), size);
            EXPECT_GE(i.x, r.x);
            EXPECT_LE(i.x + i.z, r.x + r.z);
            EXPECT_GE(i.y, r.y);
            EXPECT_LE(i.y + i.w, r.y + r.w);
        }
        // The gauge is a ring round the picture: centred on it, as large, emptying round the
        // clock.
        EXPECT_EQ(gauge->fillMethod, engine::FillMethod::Radial);
        const engine::Vec4 g = engine::RectTransform::objectRect(gauge->gameObject(), size);
        const engine::Vec4 p = engine::RectTransform::objectRect(picture->gameObject(), size);
        EXPECT_NEAR(g.x + g.z / 2.0, p.x + p.z / 2.0, 1e-9);
        EXPECT_NEAR(g.y + g.w / 2.0, p.y + p.w / 2.0, 1e-9);
        EXPECT_GE(g.z, p.z);
        EXPECT_GE(g.w, p.w);
    }
}

} // namespace
