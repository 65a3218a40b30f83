#pragma once
// Shared materials: every renderer that uses one sees a change made to it.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShaderKind {
    Lit,       // lit, vertex colours x colour x main texture, fog
    Street,    // Lit, bent by "_QOffset" with distance from the camera over "_Dist", fogged toward "_Color"
    Unlit,     // colour x vertex colour x texture, no light (effects, sky props)
    Additive,  // unlit, blended additively (glows, sparkles)
    Transparent // unlit, alpha blended (shadow, shields)
};

class Material {
public:
    explicit Material(std::string name, ShaderKind shader = ShaderKind::Lit) : name_(std::move(name)), shader_(shader) {}

    const std::string& name() const { return name_; }
    ShaderKind shader() const { return shader_; }

    void setFloat(const std::string& property, float v) {
        floats_[property] = v;
        drawValuesFresh_ = false;
    }
    float getFloat(const std::string& property, float fallback = 0.0f) const;
    void setVector(const std::string& property, const Vec4f& v) {
        vectors_[property] = v;
        drawValuesFresh_ = false;
    }
    Vec4f getVector(const std::string& property, const Vec4f& fallback = Vec4f(0.0f)) const;
    // Colours are linear RGBA.
    void setColor(const std::string& property, const Vec4f& c) {
        colors_[property] = c;
        drawValuesFresh_ = false;
    }
    Vec4f getColor(const std::string& property, const Vec4f& fallback = Vec4f(1.0f)) const;
    bool hasProperty(const std::string& property) const;

    // The values a draw reads, looked up by name once after each change instead of per draw.
    struct DrawValues {
        Vec4f mainColor{1.0f};   // "_MainColor"
        Vec2f bendOffset{0.0f};  // "_QOffset" x, y
        float bendDistance = 0.0f; // "_Dist"
        bool hasOwnFog = false;  // a "_Color" of any kind
        bool ownFogIsColor = false; // that "_Color" is a colour or a vector (not a float)
        Vec4f ownFogColor{0.0f}; // "_Color" as a colour, else as a vector
    };
    const DrawValues& drawValues() const;
    // Main colour ("_MainColor", white by default) and main texture.
    void setMainColor(const Vec4f& c) { setColor("_MainColor", c); }
    Vec4f mainColor() const { return getColor("_MainColor", Vec4f(1.0f)); }
    void setMainTexture(TexturePtr t) { mainTexture_ = std::move(t); }
    const TexturePtr& mainTexture() const { return mainTexture_; }
    // Texture coordinate offset and scale of the main texture.
    Vec2f mainTextureOffset{0.0f};
    Vec2f mainTextureScale{1.0f};

    // Draw order hint: higher draws later (transparent effects).
    int renderQueue = 0;
    bool doubleSided = false;

private:
    std::string name_;
    ShaderKind shader_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vec4f> vectors_;
    std::map<std::string, Vec4f> colors_;
    TexturePtr mainTexture_;
    mutable DrawValues drawValues_;
    mutable bool drawValuesFresh_ = false;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
