#pragma once
// Where a short effect shows while it lives. The run copies its effects at fixed points near
// the hero (high above it, far ahead, behind it); these keep the visible part of an effect
// where it reads without covering the hero, the lane ahead or the camera's path.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

// Keeps its object beside the hero as the hero runs on: at the hero's feet + `offset`, drifting
// by `drift` units a second. Without a hero ("Player") it stays where it was put.
class RideWithHero : public engine::Component {
public:
    engine::Vec3 offset{0.0};
    engine::Vec3 drift{0.0};

    void onStart() override;
    void onLateUpdate() override;
    const char* typeName() const override { return "RideWithHero"; }

private:
    void place();
    engine::GameObject* hero_ = nullptr;
    double elapsed_ = 0.0;
};

// Pins its object to a spot of the main camera's view, facing the camera: `across` and `up`
// from -1 to 1 over the view's width and height, `depth` units in front of the camera. Used
// for a card that must sit beside the HUD instead of over the street. Without a camera it
// stays where it was put.
class PinToView : public engine::Component {
public:
    double across = 0.0;
    double up = 0.0;
    double depth = 4.0;
    // The object's own turn within the view (a plane lying in x-z is stood up by -90 about x).
    engine::Vec3 euler{0.0};

    void onStart() override { place(); }
    void onLateUpdate() override { place(); }
    const char* typeName() const override { return "PinToView"; }

    // The view's width over its height the pin lays out for (the screen's, or portrait 9:16).
    static double aspectOf(engine::Engine& engine);

private:
    void place();
};

} // namespace game
