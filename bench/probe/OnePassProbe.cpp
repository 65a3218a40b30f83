// The yardstick for a whole frame: one naive full-screen pass a frame, every pixel lit by a sun
// and a two-colour ambient, textured and fogged in its fragment shader, into a window of the
// game's size, timed the way the game's --bench-frames times its frames (from the start of a
// frame to the end of its buffer swap, unpaced, after the same warm-up) and printed as the same
// JSON. bench/frame-scenes runs it beside the game so every scene reads as a share of it.
//
//   br_one_pass_probe [--size WxH] [--frames N] [--warmup N]
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A street seen from a runner's camera: a quad over the whole window whose pixels each take
// the texture, a sun and a two-colour ambient on their normal, and fog on their distance, all
// in the fragment shader (the game works light and fog out per vertex).
const char* kVertex = R"(#version 300 es
out vec2 vUv;
out vec3 vNormal;
out float vDist;
uniform float uTime;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = p * 2.0 - 1.0;
    vUv = vec2(ndc.x * 4.0, ndc.y * 12.0 + uTime);
    vNormal = normalize(vec3(ndc.x * 0.3, 1.0, ndc.y * 0.2));
    vDist = 10.0 + 140.0 * p.y;
    gl_Position = vec4(ndc, 0.5, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec3 vNormal;
in float vDist;
uniform sampler2D uTex;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    vec4 albedo = texture(uTex, vUv);
    float sun = max(dot(n, -uSunDir), 0.0);
    vec3 ambient = mix(uAmbGround, uAmbSky, n.y * 0.5 + 0.5);
    vec3 lit = albedo.rgb * (ambient + uSunColor * sun);
    float fog = clamp((vDist - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(lit, uFogColor, fog), 1.0);
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "br_one_pass_probe: shader: %s\n", log);
        std::exit(1);
    }
    return s;
}

bool parseSize(const char* text, int& w, int& h) {
    return std::sscanf(text, "%dx%d", &w, &h) == 2 && w >= 64 && h >= 64 && w <= 8192 && h <= 8192;
}

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0.0;
    size_t rank = size_t(std::ceil(p * double(sorted.size())));
    rank = std::clamp<size_t>(rank, 1, sorted.size());
    return sorted[rank - 1];
}

// Processor time of the whole process (the rasteriser's threads too), in seconds.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv) {
    int w = 540, h = 960, frames = 900, warmup = 30;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(argv[i], "--size") && hasValue && parseSize(argv[i + 1], w, h)) ++i;
        else if (!std::strcmp(argv[i], "--frames") && hasValue && (frames = std::atoi(argv[i + 1])) > 0) ++i;
        else if (!std::strcmp(argv[i], "--warmup") && hasValue && (warmup = std::atoi(argv[i + 1])) >= 0) ++i;
        else {
            std::fprintf(stderr, "usage: br_one_pass_probe [--size WxH] [--frames N>0] [--warmup N>=0]\n");
            return 2;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "br_one_pass_probe: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    // The same surface as the game's window: GLES 3.0, double-buffered, 24-bit depth.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("one-pass probe", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "br_one_pass_probe: no OpenGL ES 3.0 window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    int dw = w, dh = h;
    SDL_GL_GetDrawableSize(window, &dw, &dh);

    GLuint program = glCreateProgram();
    glAttachShader(program, compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, compile(GL_FRAGMENT_SHADER, kFragment));
    glLinkProgram(program);
    glUseProgram(program);
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);

    // A 256x256 tiled picture with mipmaps, like the street's stones.
    std::vector<unsigned char> pixels(256 * 256 * 4);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            unsigned char* p = &pixels[size_t(y * 256 + x) * 4];
            const bool joint = (x % 32) < 2 || (y % 32) < 2;
            const int grain = (x * 37 + y * 91 + (x * y) % 23) % 40;
            p[0] = (unsigned char)(joint ? 90 : 190 + grain / 2);
            p[1] = (unsigned char)(joint ? 70 : 160 + grain / 3);
            p[2] = (unsigned char)(joint ? 60 : 120 + grain / 4);
            p[3] = 255;
        }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 256, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    glUniform3f(glGetUniformLocation(program, "uSunDir"), -0.3f, -0.8f, -0.5f);
    glUniform3f(glGetUniformLocation(program, "uSunColor"), 1.0f, 0.9f, 0.75f);
    glUniform3f(glGetUniformLocation(program, "uAmbSky"), 0.45f, 0.5f, 0.6f);
    glUniform3f(glGetUniformLocation(program, "uAmbGround"), 0.35f, 0.3f, 0.25f);
    glUniform3f(glGetUniformLocation(program, "uFogColor"), 0.9f, 0.8f, 0.65f);
    glUniform2f(glGetUniformLocation(program, "uFogRange"), 20.0f, 120.0f);
    const GLint timeUniform = glGetUniformLocation(program, "uTime");
    glEnable(GL_DEPTH_TEST);
    glViewport(0, 0, dw, dh);

    std::vector<double> frameMs;
    frameMs.reserve(size_t(frames));
    int drawn = 0;
    bool running = true;
    double cpuFrom = 0.0;
    while (running && int(frameMs.size()) < frames) {
        const Clock::time_point start = Clock::now();
        if (drawn == warmup) cpuFrom = processCpuSeconds();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        glClearColor(0.5f, 0.6f, 0.8f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glUniform1f(timeUniform, float(drawn) / 60.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        ++drawn;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (drawn > warmup) frameMs.push_back(ms);
    }
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0.0;
    for (double v : sorted) sum += v;
    std::printf("{\n  \"frames\": %zu,\n  \"warmupFrames\": %d,\n  \"width\": %d,\n  \"height\": %d,\n"
                "  \"meanMs\": %.4f,\n  \"p95Ms\": %.4f,\n  \"p99Ms\": %.4f,\n  \"maxMs\": %.4f,\n"
                "  \"cpuMsPerFrame\": %.4f,\n  \"drawCalls\": 1,\n  \"renderer\": \"%s\"\n}\n",
                sorted.size(), warmup, dw, dh, sorted.empty() ? 0.0 : sum / double(sorted.size()),
                percentile(sorted, 0.95), percentile(sorted, 0.99), sorted.empty() ? 0.0 : sorted.back(),
                sorted.empty() ? 0.0 : (processCpuSeconds() - cpuFrom) * 1000.0 / double(sorted.size()),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return running ? 0 : 1;
}
