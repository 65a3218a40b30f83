/*
 * Writes pixels into RGBA pictures and runs the painting of those whose pixels are put off.
 * paintLater returns a picture holding just its size and a paint function, and queues a weak
 * reference to it. Whichever comes first, a reader calling painted() or paintWaitingPictures
 * working through the queue, runs that function.
 */
#include "engine/render/Texture.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <deque>

#include <mutex>
#include <string>

namespace engine {

void Texture::setPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // A picture still waiting for its paint has an empty buffer, so writing to it before painted()
    // ends here too.
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.size() < size_t(width) * height * 4)
        fatalError("Texture::setPixel: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside '" +
                   name + "' (" + std::to_string(width) + "x" + std::to_string(height) + ")");
    uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
    ++version;
}

namespace {
// Recursive because a paint function runs under this lock and may itself call painted() on another
// picture.
std::recursive_mutex paintMutex;
// Pictures made to be painted later, oldest first.
std::mutex waitingMutex;
std::deque<std::weak_ptr<Texture>> waiting;
} // namespace

const std::vector<uint8_t>& Texture::painted() {
    std::lock_guard<std::recursive_mutex> lock(paintMutex);
    if (painter) {
        // Taken out before it runs, so a nested painted() on this picture returns the buffer
        // instead of starting over.
        const auto paint = std::move(painter);
        painter = nullptr;
        pixels.assign(size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 4, 255);
        paint(*this);
    }
    return pixels;
}

bool Texture::awaitingPaint() const {
    std::lock_guard<std::recursive_mutex> lock(paintMutex);
    return bool(painter);
}

TexturePtr paintLater(std::string name, int w, int h, std::function<void(Texture&)> paint) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->width = w;
    t->height = h;
    t->painter = std::move(paint);
    std::lock_guard<std::mutex> lock(waitingMutex);
    waiting.push_back(t);
    return t;
}

size_t paintWaitingPictures(double budgetSeconds) {
    const auto start = std::chrono::steady_clock::now();
    for (bool first = true;; first = false) {
        if (!first && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= budgetSeconds) break;
        TexturePtr next;
        {
            std::lock_guard<std::mutex> lock(waitingMutex);
            while (!waiting.empty() && !next) {
                next = waiting.front().lock();
                waiting.pop_front();
                // Pictures freed or already painted on demand are dropped only here, so the size
                // returned below can overcount.
                if (next && !next->awaitingPaint()) next.reset();
            }
            if (!next) return 0;
        }
        next->painted();
    }
    std::lock_guard<std::mutex> lock(waitingMutex);
    return waiting.size();
}

} // namespace engine
