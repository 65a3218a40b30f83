/*
 * Builds sprites and converts their pixel rect to texture coordinates by dividing by the texture's
 * size.
 */
#include "engine/ui/Sprite.h"

namespace engine {

Sprite Sprite::whole(TexturePtr t, double pixelsPerUnit, const Vec2& pivot) {
    Sprite s;
    // Read before the move below empties t; a null texture leaves the rect empty.
    if (t) s.rect = Vec4(0.0, 0.0, t->width, t->height);
    s.texture = std::move(t);
    s.pixelsPerUnit = pixelsPerUnit;
    s.pivot = pivot;
    return s;
}

Vec4 Sprite::uvRect() const {
    if (!texture || texture->width <= 0 || texture->height <= 0 || rect.z <= 0.0 || rect.w <= 0.0)
        return Vec4(0.0, 0.0, 1.0, 1.0);
    const double w = texture->width, h = texture->height;
    return Vec4(rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h);
}

} // namespace engine
