#pragma once
// TextureListFunc: a list of textures drawn as thumbnails. The texture browser shows one below
// its tabs, the tray one of its own (32-pixel cells, the recent textures). Each texture is drawn
// from its 8-bit pixels with the palette as the colour table, stretched without smoothing, its
// name in white under the cell unless captions are off, the current texture framed. A click
// makes the hit texture current and puts it first in the recent list; a letter finds the next
// texture that starts with it. The list follows its archive: an edit, a change of the current
// texture, of the favourites or of the cache rebuilds it when its kind shows what changed.

#include "textures/browserInfo.h"
#include "textures/browserLayout.h"
#include "textures/wadFile.h"

#include <QtWidgets/QAbstractScrollArea>

#include <functional>

class QPainter;

class textureListView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit textureListView(QWidget* parent = nullptr);

    browserInfo& info() { return state; }
    const browserInfo& info() const { return state; }

    // Whether names are drawn under the cells (the option "No Texture Captions" off). Default:
    // yes.
    std::function<bool()> captionsShown;
    // The textures the document's faces carry, for the Used list; unset without a document.
    std::function<textureSet()> usedTextures;

    // Takes an archive list (the document's, or none) and follows its first archive; the list is
    // empty until built.
    void attach(const wadList& archives);
    // Builds the list of `kind`; the scroll position is kept (within the new range).
    void rebuild(uint16_t kind);
    void setCellSize(uint16_t size);
    void setSortOrder(uint8_t order);
    void scrollToRow(int row);
    int scrollRow() const;
    // Scrolls so that the current texture's row is at the top when it is not shown.
    void makeCurrentVisible();
    // The layout of the list as it is drawn now.
    browserLayout layout() const;
    // The texture under a point of the list, none in a gap.
    texture* textureAt(QPoint p) const;

  signals:
    // A texture was chosen with the mouse (double: with a double click).
    void textureClicked(texture* t, bool doubleClick);
    // The right button asks for the list's popup menu at a point of the screen.
    void menuWanted(QPoint globalPos);
    // The archive told of a change (the frame's current-texture picture follows it).
    void archiveChanged(wadChange what);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void updateScrollRange();
    void heard(wadChange what);
    void clickAt(QMouseEvent* event, bool doubleClick);

    browserInfo state;
    notifier<wadChange>::subscription archiveEvents;
    bool painting = false;
    bool choosing = false;
};

// Draws the list as the list window does, onto any painter (the benchmarks draw into images).
void paintTextureList(QPainter& painter, const browserInfo& info, const browserLayout& layout,
                      int scroll, bool captions);
