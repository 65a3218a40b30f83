#pragma once
// Helpers for composing the street's merged meshes: placing parts, textured quads and boxes
// mapped into the street atlas, and subdivided ground strips that follow the street's bend.
#include "engine/render/Mesh.h"
#include "game/art/Textures.h"

#include <functional>
#include <vector>

namespace game {
namespace kit {

// Gives every vertex the atlas's plain white texel, so only the vertex colour shows.
engine::Mesh plain(engine::Mesh m);
// Appends a part moved to pos, turned by Euler degrees (about z, then x, then y) and scaled.
void add(engine::Mesh& into, const engine::Mesh& part, const engine::Vec3f& pos,
         const engine::Vec3f& eulerDegrees = engine::Vec3f(0.0f), float scale = 1.0f);
// A flat quad a-b-c-d (counter-clockwise seen from its front) showing one atlas cell; a
// double-sided quad also gets a back face. uRepeat/vRepeat tile the cell over the quad by
// splitting it into that many sub-quads (the atlas itself cannot repeat).
engine::Mesh quad(const engine::Vec3f& a, const engine::Vec3f& b, const engine::Vec3f& c, const engine::Vec3f& d,
                  AtlasCell cell, const engine::Vec4f& color, bool doubleSided = false, int uRepeat = 1, int vRepeat = 1);
// A centred box whose six faces each show one atlas cell.
engine::Mesh texturedBox(const engine::Vec3f& size, AtlasCell cell, const engine::Vec4f& color);
// A flat arched opening in the x-y plane facing -z, its foot's middle at the origin: a frame
// band `thickness` wide around an opening `width` wide and `height` tall to the top of its
// round, and the opening filled with `fillColor` times atlas cell `fillCell`. Cheap stand-in
// for a carved arch on a facade.
engine::Mesh archPanel(float width, float height, float thickness, int segments, const engine::Vec4f& frameColor,
                       const engine::Vec4f& fillColor, AtlasCell fillCell);
// Just the filled opening of archPanel (no frame), to set inside a carved arch.
engine::Mesh archOpening(float width, float height, int segments, const engine::Vec4f& fillColor, AtlasCell fillCell);
// A horizontal strip x0..x1, z0..z1 at height y, facing up, cut every `step` units along z so it
// bends with the street; uvs are world units / uvUnits (for a repeating texture).
engine::Mesh groundStrip(float x0, float x1, float z0, float z1, float y, float step, const engine::Vec4f& color,
                         float uvUnits);
// A box standing on y = 0 whose top follows the bend (cut every `step` units along z): kerbs,
// pavements and long walls.
engine::Mesh longBox(float x0, float x1, float z0, float z1, float height, float step, const engine::Vec4f& color);
// Removes the triangles for which hidden(centroid, normal) is true (faces the camera can never
// see from the street), and the vertices only they used.
void dropTriangles(engine::Mesh& m, const std::function<bool(const engine::Vec3f&, const engine::Vec3f&)>& hidden);
// Points of a rope sagging between a and b (a catenary-like parabola) in `segments` pieces.
std::vector<engine::Vec3f> sagLine(const engine::Vec3f& a, const engine::Vec3f& b, float sag, int segments);

} // namespace kit
} // namespace game
