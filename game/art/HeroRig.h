#pragma once
// The heroes' rig: one skeleton of named joints shared by four hero models.
//
// Tree of a rig (root faces +z, feet at y = 0, about 3.4 units tall):
//   <root>
//     Hips/Pelvis/...      the driving skeleton: no meshes, carries the outfit attachment
//                          points and "RayPoint" (Hips/RayPoint, the obstacle rays' origin)
//     Kelso/Hips/Pelvis/.. one model per hero, each with the same joints carrying its meshes;
//     Benu/..., Tovo/...,  shown and hidden as a whole (the shop's and the outfit's
//     Darvik/...           `characters`)
// The clips (HeroClips.h) drive the same joint paths in the skeleton and in every model, so
// all of them hold the same pose and the outfit pieces on the skeleton fit the visible hero.
#include "engine/core/Engine.h"
#include "engine/render/Material.h"

#include <string>
#include <vector>

namespace game {

// How a hero's hair is cut (the caps sit on top of it).
enum class HeroHair { Short, Curly, Tied };

// Colours and parts of one hero model.
struct HeroLook {
    std::string name; // object name of the model under the rig's root
    engine::Vec4f skin, hair, eyes;
    engine::Vec4f shirt;    // sleeves and the shirt under the vest
    engine::Vec4f vest, vestTrim;
    engine::Vec4f sash;
    engine::Vec4f trousers; // baggy trousers
    engine::Vec4f slippers; // pointed slippers
    HeroHair hairCut = HeroHair::Short;
    bool moustache = false;
    // Build: how much wider and deeper than the first hero the body and limbs are (the
    // jackets and belts of a hero are made to its build).
    float bulk = 1.0f;
    // A round belly under the vest.
    bool belly = false;
};

// The four heroes, index 0..3 as the shop counts them: Kelso, Benu, Tovo, Darvik.
const std::vector<HeroLook>& heroLooks();
// Names of the models of heroLooks(), in the same order.
std::vector<std::string> heroModelNames();

// The joints of the skeleton, parents before children.
const std::vector<std::string>& heroJointNames();
// Path of a joint below a rig's root or a model ("Hips/Pelvis/Spine"); fails loudly for an
// unknown joint.
const std::string& heroJointPath(const std::string& joint);
// Rest offset of a joint from its parent (the rig stands with every joint unturned).
engine::Vec3 heroJointRest(const std::string& joint);

// Attachment points of the outfit pieces: empty objects on the driving skeleton.
namespace heroPoint {
inline constexpr const char* cap = "CapPoint";       // top of the head: caps
inline constexpr const char* eyes = "EyesPoint";     // in front of the eyes: sunglasses
inline constexpr const char* face = "FacePoint";     // on the face: mask
inline constexpr const char* chin = "ChinPoint";     // under the mouth: beard
inline constexpr const char* jacket = "JacketPoint"; // chest: jackets
inline constexpr const char* back = "BackPoint";     // between the shoulders: the rifle
inline constexpr const char* belt = "BeltPoint";     // waist: belts
inline constexpr const char* knife = "KnifePoint";   // in the right hand: knives
inline constexpr const char* wrist = "WristPoint";   // left wrist: the clock
} // namespace heroPoint
// All attachment point names.
const std::vector<std::string>& heroPointNames();
// Path of an attachment point below a rig's root ("Hips/Pelvis/.../Head/CapPoint").
const std::string& heroPointPath(const std::string& point);

// Path of the obstacle rays' origin below a rig's root: about 1.6 above the feet and 0.3 ahead
// when standing, lowered with the hips by the roll.
inline constexpr const char* kHeroRayPointPath = "Hips/RayPoint";

// The material every hero part is drawn with (lit, vertex colours).
engine::MaterialPtr heroMaterial();

// Builds a rig with a model for each look (the first shown, the others hidden) and, when
// withOutfit is set, the outfit pieces on their points (HeroOutfit.h). The root is named
// `name`, active, at the origin; the caller adds the animation player and the behaviours.
engine::GameObject* buildHeroRig(engine::Engine& engine, const std::vector<HeroLook>& looks = heroLooks(),
                                 const std::string& name = "Hero", bool withOutfit = true);

} // namespace game
