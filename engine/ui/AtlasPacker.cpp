/*
 * Fills the page in shelves stacked towards higher y; room left on a closed shelf is not used
 * again.
 */
#include "engine/ui/AtlasPacker.h"

namespace engine {

AtlasPacker::AtlasPacker(int width, int height, int padding) : width_(width), height_(height), padding_(padding) {}

bool AtlasPacker::insert(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0) {
        x = y = 0;
        return true;
    }
    // Padding counts against the page as well: with padding 1, a 64-wide page takes entries up to
    // 63 wide.
    const int pw = w + padding_, ph = h + padding_;
    if (pw > width_ || ph > height_) return false;
    // Start a new shelf when this row is full.
    if (cursorX_ + pw > width_) {
        shelfY_ += shelfH_;
        shelfH_ = 0;
        cursorX_ = 0;
    }
    if (shelfY_ + ph > height_) return false;
    x = cursorX_;
    y = shelfY_;
    cursorX_ += pw;
    if (ph > shelfH_) shelfH_ = ph;
    return true;
}

void AtlasPacker::clear() { shelfY_ = shelfH_ = cursorX_ = 0; }

} // namespace engine
