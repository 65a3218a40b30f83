/*
 * Looks up a material's named values in three separate maps (floats, vectors and colours) and
 * gathers the ones a draw reads into one cached struct. The setters clear a freshness flag, so the
 * first drawValues call after a change redoes the lookups and later calls return the stored
 * result.
 */
#include "engine/render/Material.h"

namespace engine {

float Material::getFloat(const std::string& property, float fallback) const {
    auto it = floats_.find(property);
    return it == floats_.end() ? fallback : it->second;
}

Vec4f Material::getVector(const std::string& property, const Vec4f& fallback) const {
    auto it = vectors_.find(property);
    return it == vectors_.end() ? fallback : it->second;
}

Vec4f Material::getColor(const std::string& property, const Vec4f& fallback) const {
    auto it = colors_.find(property);
    return it == colors_.end() ? fallback : it->second;
}

bool Material::hasProperty(const std::string& property) const {
    return floats_.count(property) > 0 || vectors_.count(property) > 0 || colors_.count(property) > 0;
}

const Material::DrawValues& Material::drawValues() const {
    if (drawValuesFresh_) return drawValues_;
    DrawValues& d = drawValues_;
    d.mainColor = getColor("_MainColor", Vec4f(1.0f));
    const Vec4f q = getVector("_QOffset", Vec4f(0.0f));
    d.bendOffset = Vec2f(q.x, q.y);
    d.bendDistance = getFloat("_Dist", 0.0f);
    d.hasOwnFog = hasProperty("_Color");
    d.ownFogIsColor = colors_.count("_Color") > 0 || vectors_.count("_Color") > 0;
    // A colour wins over a vector of the same name. With only a float "_Color", hasOwnFog is true
    // but this stays all zero.
    d.ownFogColor = getColor("_Color", getVector("_Color", Vec4f(0.0f)));
    drawValuesFresh_ = true;
    return d;
}

} // namespace engine
