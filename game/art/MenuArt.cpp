#include "game/art/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace game {
namespace {

// Texture pixels per canvas unit: enough to stay smooth at 1080x1920 (1.5 pixels a unit).
constexpr float kPixelsPerUnit = 0.75f;

struct Rgb {
    float r, g, b;
};
Rgb mix(const Rgb& a, const Rgb& b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb rgb(uint32_t hex) { return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f}; }

struct Skin {
    Rgb top, bottom; // face gradient
    Rgb rim, rimLight;
    float rimWidth; // canvas units
    float radius;   // corner radius, canvas units
    float grain;    // wood grain strength
    float shadow;   // shadow opacity
};

Skin skinOf(MenuSkin s) {
    switch (s) {
    // Faces dark enough under cream and gold texts for a contrast of 4.5:1.
    case MenuSkin::Wood: return {rgb(0x5e3219), rgb(0x3e200f), rgb(0xc9962e), rgb(0xf6d77a), 7.0f, 30.0f, 0.10f, 0.55f};
    case MenuSkin::Brass: return {rgb(0xf6d67a), rgb(0xc8912c), rgb(0x8a5a1a), rgb(0xffeeb0), 4.0f, 24.0f, 0.0f, 0.45f};
    case MenuSkin::Turquoise: return {rgb(0x167572), rgb(0x0b5558), rgb(0xe8b53a), rgb(0xfff0b0), 5.0f, 28.0f, 0.0f, 0.5f};
    case MenuSkin::Crimson: return {rgb(0xe04a4a), rgb(0x8e1a26), rgb(0xe8b53a), rgb(0xfff0b0), 5.0f, 28.0f, 0.0f, 0.5f};
    case MenuSkin::Sand: return {rgb(0xfbe6bf), rgb(0xe0b47c), rgb(0x7a4424), rgb(0xb8794a), 4.0f, 24.0f, 0.0f, 0.45f};
    case MenuSkin::Inset: return {rgb(0x2a160a), rgb(0x3e2414), rgb(0x1a0c04), rgb(0x6e4224), 2.0f, 12.0f, 0.0f, 0.0f};
    case MenuSkin::Fill: return {rgb(0xffe27a), rgb(0xe39a1c), rgb(0xb06a10), rgb(0xfff3c0), 2.0f, 10.0f, 0.0f, 0.0f};
    }
    return skinOf(MenuSkin::Wood);
}

// Signed distance (units) from a point to a rounded rectangle centred at the origin.
float roundedBox(float x, float y, float halfW, float halfH, float r) {
    // Measures to the box shrunk by r, then takes r off again, which rounds the corners. Negative
    // means inside: for half sides 50 and 20 with r = 10, the centre gives qx = -40, qy = -10 and
    // a result of -20, the depth below the nearest edge.
    const float qx = std::abs(x) - (halfW - r), qy = std::abs(y) - (halfH - r);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

// Eases from 0 at e0 to 1 at e1 with flat ends. The two edges must differ, or the division fails.
float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

uint8_t byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A sine good to a few thousandths, from a table (the grain needs two per pixel).
float fastSin(float radians) {
    constexpr int kSize = 1024;
    static const std::vector<float> table = [] {
        // One entry more than kSize, so that interpolating from the last interval can read its
        // right-hand neighbour.
        std::vector<float> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[size_t(i)] = float(std::sin(2.0 * 3.14159265358979323846 * i / kSize));
        return t;
    }();
    float turns = radians * float(1.0 / (2.0 * 3.14159265358979323846));
    // Taking the floor also wraps negative angles: -0.25 turns becomes 0.75.
    turns -= std::floor(turns);
    const float at = turns * kSize;
    // A tiny negative angle can round up to exactly one whole turn, making at = 1024; the limit
    // keeps i at 1023 and the interpolation then lands on the last entry.
    const int i = std::min(int(at), kSize - 1);
    return table[size_t(i)] + (table[size_t(i) + 1] - table[size_t(i)]) * (at - float(i));
}

void paint(engine::Texture* tex, MenuSkin which, int w, int h) {
    const Skin s = skinOf(which);
    const float m = float(kMenuShadowMargin);
    const int tw = tex->width, th = tex->height;
    const float halfW = float(w) / 2.0f, halfH = float(h) / 2.0f;
    const float radius = std::min({s.radius, halfW, halfH});
    const float unitsPerPixel = (float(w) + 2.0f * m) / float(tw);
    const float unitsPerRow = (float(h) + 2.0f * m) / float(th);
    // Past this depth inside the edge neither the rim nor its groove reach: plain face.
    const float faceDepth = s.rimWidth + 7.0f;
    for (int py = 0; py < th; ++py) {
        // Canvas units from the element's centre, y up.
        const float y = halfH - ((float(py) + 0.5f) * unitsPerRow - m);
        // What depends on the row only: the vertical gradient, the gloss near the top, the rim's light.
        const float v = std::clamp((halfH - y) / float(h), 0.0f, 1.0f);
        const float gloss = (1.0f - smooth(0.0f, 0.45f, v)) * 0.18f;
        const Rgb rowFace = mix(mix(s.top, s.bottom, v), Rgb{1.0f, 1.0f, 1.0f}, gloss);
        const Rgb rimColor = mix(s.rim, s.rimLight, std::clamp(y / float(h) + 0.5f, 0.0f, 1.0f) * 0.8f);
        uint8_t* out = &tex->pixels[size_t(py) * size_t(tw) * 4];
        for (int px = 0; px < tw; ++px, out += 4) {
            const float x = (float(px) + 0.5f) * unitsPerPixel - m - halfW;
            const float d = roundedBox(x, y, halfW, halfH, radius);
            if (d > 0.8f) {
                // Outside: only the shadow (the same shape a little lower, blurred), in black.
                const float ds = roundedBox(x, y + 6.0f, halfW, halfH, radius);
                out[0] = out[1] = out[2] = 0;
                out[3] = byte(s.shadow * (1.0f - smooth(-4.0f, m - 2.0f, ds)));
                continue;
            }
            // Face with wood grain.
            Rgb c = rowFace;
            if (s.grain > 0.0f) {
                const float g = fastSin(y * 0.21f + fastSin(x * 0.013f + y * 0.002f) * 6.0f) * 0.5f + 0.5f;
                const float k = 1.0f - s.grain * g * g;
                c = {c.r * k, c.g * k, c.b * k};
            }
            const float inside = -d;
            float a = 1.0f, k = 1.0f;
            if (inside < faceDepth) {
                // Rim: a band inside the edge; an inner groove below it.
                const float rimT = 1.0f - smooth(s.rimWidth - 0.8f, s.rimWidth + 0.8f, inside);
                c = mix(c, rimColor, rimT);
                const float t = (inside - s.rimWidth - 2.0f) / 1.4f;
                const float groove = std::exp(-t * t) * 0.35f;
                c = {c.r * (1.0f - groove), c.g * (1.0f - groove), c.b * (1.0f - groove)};
                // The edge is blended over the shadow (black).
                const float cover = 1.0f - smooth(-0.8f, 0.8f, d);
                if (cover < 1.0f) {
                    const float ds = roundedBox(x, y + 6.0f, halfW, halfH, radius);
                    const float shadowA = s.shadow * (1.0f - smooth(-4.0f, m - 2.0f, ds));
                    a = cover + shadowA * (1.0f - cover);
                    k = a > 0.0f ? cover / a : 0.0f;
                }
            }
            out[0] = byte(c.r * k);
            out[1] = byte(c.g * k);
            out[2] = byte(c.b * k);
            out[3] = byte(a);
        }
    }
}

// The picture is painted when it is first drawn: most panels are hidden at first.
engine::TexturePtr draw(MenuSkin which, int w, int h) {
    const float m = float(kMenuShadowMargin);
    const int tw = std::max(4, int(std::lround((float(w) + 2.0f * m) * kPixelsPerUnit)));
    const int th = std::max(4, int(std::lround((float(h) + 2.0f * m) * kPixelsPerUnit)));
    auto tex = engine::paintLater("menu-picture", tw, th, [which, w, h](engine::Texture& t) { paint(&t, which, w, h); });
    tex->repeat = false;
    return tex;
}

std::mutex cacheMutex;

} // namespace

engine::TexturePtr menuPicture(MenuSkin skin, int w, int h) {
    static std::map<std::tuple<int, int, int>, engine::TexturePtr> cache;
    std::lock_guard<std::mutex> lock(cacheMutex);
    auto& slot = cache[{int(skin), w, h}];
    // Drawn with the lock held, so two threads asking for one picture cannot both draw it. Entries
    // are never removed, so each new size adds a texture for good.
    if (!slot) slot = draw(skin, w, h);
    return slot;
}

engine::TexturePtr menuCoinPicture() {
    static engine::TexturePtr coin = [] {
        const int n = 64;
        auto tex = std::make_shared<engine::Texture>("menu-coin", n, n);
        tex->repeat = false;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float fx = (float(x) + 0.5f) / n * 2.0f - 1.0f, fy = (float(y) + 0.5f) / n * 2.0f - 1.0f;
                const float r = std::sqrt(fx * fx + fy * fy);
                const float a = 1.0f - smooth(0.92f, 0.98f, r);
                // A five-pointed star in the middle.
                const float ang = std::atan2(fy, fx) + 1.5708f;
                // The radius swings between 0.58 and 0.26 five times around. The quarter turn
                // added to the angle puts one point at the top, where fy is -1.
                const float star = 0.42f + 0.16f * std::cos(5.0f * ang);
                const bool inStar = r < star * 0.9f;
                const float rim = smooth(0.72f, 0.78f, r);
                Rgb c = mix(rgb(0xffd84a), rgb(0xd08a10), (fy + 1.0f) * 0.5f);
                if (inStar) c = rgb(0xfff1a8);
                c = mix(c, rgb(0xb87410), rim * 0.8f);
                tex->setPixel(x, y, byte(c.r), byte(c.g), byte(c.b), byte(a));
            }
        return tex;
    }();
    return coin;
}

engine::TexturePtr menuVeilPicture() {
    static engine::TexturePtr veil = [] {
        // Four columns are enough because nothing varies across. Opacity runs from 0.65 at the top
        // and bottom rows to about 0.55 in the middle.
        auto tex = std::make_shared<engine::Texture>("menu-veil", 4, 64);
        tex->repeat = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 4; ++x) tex->setPixel(x, y, 20, 10, 4, byte(0.55f + 0.2f * std::abs(float(y) / 63.0f - 0.5f)));
        return tex;
    }();
    return veil;
}

} // namespace game
