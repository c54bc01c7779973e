/*
 * Computes where each texture of a list lies in the client and derives scrolling and hit testing
 * from those places. Fixed cells are worked out from the index whenever they are asked for.
 * Variable ones are placed once by the constructor as if unscrolled, and later calls shift them by
 * whole scroll steps. The sizes given at construction are kept, so a changed list, client or cell
 * size needs a new layout.
 */
#include "textures/browserLayout.h"

#include "textures/texture.h"

#include <algorithm>

std::vector<textureSize> textureSizesOf(const std::vector<texture*>& list) {
    std::vector<textureSize> out;
    out.reserve(list.size());
    for (const texture* t : list)
        out.push_back({t->width, t->height, t->renderWidth, t->renderHeight});
    return out;
}

browserLayout::browserLayout(int clientWidth, int clientHeight, uint16_t cellSize, bool captions,
                             std::vector<textureSize> sizes)
    : width(clientWidth), height(clientHeight), cell(cellSize), captions(captions),
      sizes(std::move(sizes)) {
    if (!isVariable())
        return;
    // The parameter `sizes` has been moved from, so the member must be named through `this`.
    placed.reserve(this->sizes.size());
    int x = gap(), rowTop = gap(), tallest = 0;
    for (std::size_t i = 0; i < this->sizes.size(); ++i) {
        const int w = this->sizes[i].renderWidth, h = this->sizes[i].renderHeight;
        // A texture wider than the client starts its own row rather than an empty one.
        if (x + w > width && x != gap()) {
            // The row advances by its tallest picture. In a client 200 wide with captions,
            // pictures of 100x64 and 64x32 go to x 8 and 116; a third of 64x128 would start at 188
            // and overrun, so it moves to x 8, y 8 + 8 + 64 + 12 = 92.
            rowTop += gap() + tallest + captionHeight();
            x = gap();
            tallest = 0;
        }
        placed.push_back({i, x, rowTop, w, h, w, h});
        x += w + gap();
        tallest = std::max(tallest, h);
    }
    // An empty list needs its own case, or the gap and the caption would still count as height.
    totalHeight = placed.empty() ? 0 : rowTop + tallest + captionHeight();
}

int browserLayout::columns() const {
    if (isVariable())
        return 1;
    // With a width of 300, cells of 64 and a gap of 8 this is 292 / 72 = 4. The minimum of 1 also
    // keeps the divisions by columns() away from zero.
    return std::max(1, (width - gap()) / (gap() + cell));
}

int browserLayout::rowHeight() const {
    return isVariable() ? VARIABLE_ROW_HEIGHT : gap() + cell + captionHeight();
}

int browserLayout::rowCount() const {
    if (isVariable())
        return (totalHeight + VARIABLE_ROW_HEIGHT - 1) / VARIABLE_ROW_HEIGHT;
    const int n = static_cast<int>(sizes.size());
    return (n + columns() - 1) / columns();
}

int browserLayout::visibleRows() const {
    return std::max(0, height / rowHeight());
}

int browserLayout::pageRows() const {
    return isVariable() ? VARIABLE_PAGE_ROWS : std::max(1, visibleRows() - 1);
}

int browserLayout::maxScroll() const {
    // An empty list has no rows; stopping at 0 keeps the bounds of std::clamp in order.
    return std::max(0, rowCount() - 1);
}

int browserLayout::clampScroll(int position) const {
    return std::clamp(position, 0, maxScroll());
}

browserCell browserLayout::fixedCell(std::size_t index, int scroll) const {
    const int cols = columns();
    // The row is counted from the scroll position. Entry 10 in 4 columns is row 2, column 2; at
    // scroll 1 it is drawn in the second row.
    const int row = static_cast<int>(index) / cols - scroll;
    const int col = static_cast<int>(index) % cols;
    browserCell c;
    c.index = index;
    c.x = gap() + col * (gap() + cell);
    c.y = gap() + row * rowHeight();
    c.cellWidth = c.cellHeight = cell;
    // The longer side fills the cell, the other keeps the aspect (truncated).
    const textureSize& s = sizes[index];
    // A texture without a size fills the cell, which also avoids dividing by zero below.
    if (s.width == 0 || s.height == 0) {
        c.width = c.height = cell;
    } else if (s.width >= s.height) {
        c.width = cell;
        // Multiplying first keeps the fraction: 128x48 in a cell of 64 gives 64 * 48 / 128 = 24,
        // while dividing first would give 0.
        c.height = cell * s.height / s.width;
    } else {
        c.height = cell;
        c.width = cell * s.width / s.height;
    }
    return c;
}

std::vector<browserCell> browserLayout::cellsAt(int scroll) const {
    std::vector<browserCell> out;
    if (isVariable()) {
        const int shift = VARIABLE_ROW_HEIGHT * scroll;
        for (browserCell c : placed) {
            c.y -= shift;
            // Entries are placed row by row, so the rest lie no higher and the walk can stop.
            if (c.y > height)
                break;
            // A cell that starts above the client is kept while its picture or caption still
            // reaches into it.
            if (c.y + c.height + captionHeight() >= 0)
                out.push_back(c);
        }
        return out;
    }
    // Whole rows are skipped by index: scroll 2 with 4 columns starts at entry 8.
    const std::size_t first = static_cast<std::size_t>(std::max(0, scroll)) * columns();
    for (std::size_t i = first; i < sizes.size(); ++i) {
        const browserCell c = fixedCell(i, scroll);
        if (c.y > height)
            break;
        out.push_back(c);
    }
    return out;
}

int browserLayout::hitTest(int x, int y, int scroll) const {
    // The right and bottom edges are excluded, so cells that touch when there is no gap never
    // share a pixel. The whole cell counts, including the space beside a narrow picture and the
    // caption.
    for (const browserCell& c : cellsAt(scroll))
        if (x >= c.x && x < c.x + c.cellWidth && y >= c.y &&
            y < c.y + c.cellHeight + captionHeight())
            return static_cast<int>(c.index);
    return -1;
}

int browserLayout::rowOf(std::size_t index) const {
    if (index >= sizes.size())
        return 0;
    // Rows of varying height need not fall on scroll steps, so the step is rounded down to keep
    // the top in view: an entry at y 92 gives (92 - 8) / 64 = 1 and then shows at y 28.
    if (isVariable())
        return (placed[index].y - gap()) / VARIABLE_ROW_HEIGHT;
    return static_cast<int>(index) / columns();
}

int browserLayout::scrollToShow(std::size_t index, int scroll) const {
    if (index >= sizes.size())
        return clampScroll(scroll);
    if (isVariable()) {
        const int top = placed[index].y - VARIABLE_ROW_HEIGHT * scroll;
        const int bottom = top + placed[index].height + captionHeight();
        // Picture and caption must both fit. An entry taller than the client never does, so it is
        // always brought to the top.
        if (top >= 0 && bottom <= height)
            return clampScroll(scroll);
        return clampScroll(rowOf(index));
    }
    const int row = rowOf(index);
    // Only whole rows count as shown, but at least one, so a client lower than a row still accepts
    // the row at its top.
    if (row >= scroll && row < scroll + std::max(1, visibleRows()))
        return clampScroll(scroll);
    return clampScroll(row);
}
