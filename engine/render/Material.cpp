/*
 * Looks up shader properties stored by name in separate maps for floats, vectors and colours. A
 * missing name returns the caller's fallback and is not inserted, so reading leaves the material
 * unchanged; hasProperty accepts a name found in any map.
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

} // namespace engine
