#pragma once
// Packs rectangles into a fixed-size page in shelves (rows of the height of their tallest
// entry), with a gap between entries.
namespace engine {

class AtlasPacker {
public:
    AtlasPacker(int width, int height, int padding = 1);
    // Finds room for a w x h rectangle; false when the page is full.
    bool insert(int w, int h, int& x, int& y);
    // Empties the page.
    void clear();
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_, padding_;
    int shelfY_ = 0, shelfH_ = 0, cursorX_ = 0;
};

} // namespace engine
