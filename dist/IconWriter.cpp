// Writes the application icon as a PNG (the build runs it for the desktop install).
// Usage: br_icon FILE.png [SIZE]
#include "engine/platform/sdl/AppIcon.h"
#include "engine/platform/sdl/Screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: br_icon FILE.png [SIZE]\n");
        return 2;
    }
    const int size = argc > 2 ? std::atoi(argv[2]) : 256;
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "br_icon: SIZE must be 16 to 1024 pixels\n");
        return 2;
    }
    std::string error;
    if (!engine::Screenshot::savePng(engine::AppIcon::make(size), argv[1], error)) {
        std::fprintf(stderr, "br_icon: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
