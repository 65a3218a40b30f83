#pragma once
// The application's icon, painted in code: a golden onion dome against a sunset disc.
#include "engine/render/Texture.h"

namespace engine {

class AppIcon {
public:
    // The icon as a square RGBA picture of size x size pixels (rows from the top).
    static Texture make(int size);
};

} // namespace engine
