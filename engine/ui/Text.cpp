/*
 * Reports a text's string and its four colour components as JSON.
 */
#include "engine/ui/Text.h"

#include <nlohmann/json.hpp>

namespace engine {

void Text::describe(nlohmann::json& out) const {
    out["text"] = text;
    out["color"] = {color.x, color.y, color.z, color.w};
}

} // namespace engine
