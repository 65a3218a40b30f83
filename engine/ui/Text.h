#pragma once
// A text drawn inside its rect: centred vertically, aligned horizontally, wrapped at spaces
// when a line would be wider than the rect.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine {

enum class TextAlign { Left, Center, Right };

class Text : public Component {
public:
    std::string text;
    Vec4f color{1.0f};
    double fontSize = 32.0; // reference units
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    bool wrap = true;
    Vec4f outlineColor{0.0f, 0.0f, 0.0f, 0.6f}; // alpha 0: no outline
    const char* typeName() const override { return "Text"; }
    void describe(nlohmann::json& out) const override;
};

} // namespace engine
