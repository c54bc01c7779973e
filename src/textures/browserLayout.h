#pragma once
// Where a texture list puts its textures: the cells of the fixed sizes (32, 64, 128 or 256
// pixels, a column count from the client width, rows of cell + gap + caption) and the rows of
// "Variable" (each texture at its render size, rows as tall as their tallest texture, scrolled
// in steps of 64 pixels). Drawing, hit testing, scrolling and making the current texture visible
// all ask this one layout, so what is drawn is what a click finds.

#include <cstddef>
#include <cstdint>
#include <vector>

// The cell size that means "Variable".
constexpr uint16_t VARIABLE_CELLS = 4;
// In "Variable" a scroll step is 64 pixels and a page is 3 steps.
constexpr int VARIABLE_ROW_HEIGHT = 64;
constexpr int VARIABLE_PAGE_ROWS = 3;
// Around the cells, and the box under each cell that holds the name, when captions are shown.
constexpr int BROWSER_GAP = 8;
constexpr int BROWSER_CAPTION_HEIGHT = 12;

// A listed texture's archive size and the size of the buffer it is drawn from.
struct textureSize {
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t renderWidth = 0;
    uint16_t renderHeight = 0;
};

class texture;
// The sizes of a list of textures, in its order, as a layout takes them.
std::vector<textureSize> textureSizesOf(const std::vector<texture*>& list);

// One texture on screen.
struct browserCell {
    std::size_t index = 0; // in the shown list
    int x = 0;             // the cell's top left
    int y = 0;
    int width = 0; // the picture: stretched into the cell keeping its aspect, or at render size
    int height = 0;
    int cellWidth = 0; // the caption box's width: the cell size, or the picture's width
    int cellHeight = 0;
};

class browserLayout {
  public:
    browserLayout(int clientWidth, int clientHeight, uint16_t cellSize, bool captions,
                  std::vector<textureSize> sizes);

    bool isVariable() const { return cell == VARIABLE_CELLS; }
    int gap() const { return captions ? BROWSER_GAP : 0; }
    int captionHeight() const { return captions ? BROWSER_CAPTION_HEIGHT : 0; }
    // Fixed sizes: cells per row, counted from the left gap, at least 1.
    int columns() const;
    // One scroll step in pixels.
    int rowHeight() const;
    // Scroll steps the whole list needs, rounded up.
    int rowCount() const;
    // Whole rows the client shows (fixed sizes).
    int visibleRows() const;
    // A page of the scroll bar: the visible rows less one, at least 1 ("Variable": 3).
    int pageRows() const;
    // The last scroll position: the last row at the top, never below 0.
    int maxScroll() const;
    int clampScroll(int position) const;

    // The cells that start inside the client at this scroll position.
    std::vector<browserCell> cellsAt(int scroll) const;
    // The entry under a point of the client, -1 for none (a gap, an empty cell).
    int hitTest(int x, int y, int scroll) const;
    // The scroll position that puts the entry's row at the top.
    int rowOf(std::size_t index) const;
    // The scroll position after making the entry visible: unchanged when its row is shown,
    // otherwise its row at the top.
    int scrollToShow(std::size_t index, int scroll) const;

  private:
    browserCell fixedCell(std::size_t index, int scroll) const;

    int width;
    int height;
    uint16_t cell;
    bool captions;
    std::vector<textureSize> sizes;
    // "Variable": each entry's place with the list at the top (scroll 0).
    std::vector<browserCell> placed;
    int totalHeight = 0;
};
