/*
 * Builds a small tree inside a holder window, selects one item, drop-highlights another and grabs
 * the tree's own window into the section's picture. The state pictures are painted in code, so no
 * image file is needed. The tree is a child of the holder, so the holder is made first and
 * destroyed only after the grab. If either window cannot be made, the error text is returned and
 * the output picture stays as it was.
 */
#include "gallery_tree.h"

#include <QPainter>
#include <QWidget>

#include <memory>

#include "gallery_support.h"
#include "toolkit/tree_view.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// Picture 0 is never drawn (state 0 is "none"); picture 1 is a small folder.
std::unique_ptr<ImageList> folderStates() {
    // Two 16 x 16 cells side by side: cell 0 covers x 0 to 15, cell 1 x 16 to 31. The magenta fill
    // is the same colour the ImageList gets as its mask, so a new shape must not use it.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(0xFF, 0x00, 0xFF));
    QPainter painter(&strip);
    painter.fillRect(0, 0, 16, 16, QColor(0xD0, 0x30, 0x30));
    painter.fillRect(17, 3, 6, 3, QColor(0xC8, 0x98, 0x30));
    painter.fillRect(17, 5, 14, 9, QColor(0xE8, 0xB8, 0x40));
    painter.setPen(QColor(0x80, 0x60, 0x20));
    // With a one-pixel pen drawRect covers one pixel more each way: 13 x 8 here outlines exactly
    // the 14 x 9 body filled above.
    painter.drawRect(17, 5, 13, 8);
    painter.end();
    auto list = std::make_unique<ImageList>(16, 16, makeColor(0xFF, 0x00, 0xFF));
    list->addStrip(strip);
    return list;
}

}  // namespace

std::optional<std::string> renderTreeSection(const Options& options, QImage& out) {
    SectionWindow holder("GalleryTreeHolder");
    if (!holder.createWindow()) return std::string("the tree's window could not be made");
    TreeView tree;
    if (!tree.create(holder.getHWND())) return std::string("the tree could not be made");
    tree.setBounds(10, 10, 260, 180);
    tree.setTreeStyle(tree.getTreeStyle() | TVS_HASBUTTONS | TVS_LINESATROOT);
    tree.setStateImageList(folderStates());
    const TreeItemHandle dungeon = tree.insertItem(options.text("Dungeon"), TVI_ROOT, TVI_LAST, 0);
    const TreeItemHandle floor1 = tree.insertItem(options.text("Floor 1"), dungeon, TVI_LAST, 0);
    const TreeItemHandle roomA = tree.insertItem(options.text("Room A"), floor1, TVI_LAST, 0);
    tree.insertItem(options.text("Room B"), floor1, TVI_LAST, 0);
    tree.insertItem(options.text("Floor 2"), dungeon, TVI_LAST, 0);
    const TreeItemHandle town = tree.insertItem(options.text("Town"), TVI_ROOT, TVI_LAST, 0);
    tree.insertItem(options.text("Inn"), town, TVI_LAST, 0);
    tree.insertItem(options.text("Shop"), town, TVI_LAST, 0);
    // All three parents are opened, which brings all eight items into view.
    tree.expand(dungeon, TVE_EXPAND);
    tree.expand(floor1, TVE_EXPAND);
    tree.expand(town, TVE_EXPAND);
    tree.selectItem(roomA);
    tree.selectItem(town, TVGN_DROPHILITE);
    if (options.dark) holder.applyTheme();
    QWidget* window = holder.getHWND();
    window->resize(kTreeSectionWidth, kTreeSectionHeight);
    window->show();
    // Showing and focusing take effect through events, hence the wait before the focus moves to
    // the holder and the flush before the grab.
    waitUntil([window] { return window->isVisible(); });
    // The selection shows as it does without the focus.
    window->setFocus();
    flushEvents();
    const QImage picture = grabOpaque(tree.getHWND());
    holder.destroy();

    // Only the tree was grabbed, so it is placed at (10, 10) again, the position given to
    // setBounds; the two must change together.
    out = onGround(picture, kTreeSectionWidth, kTreeSectionHeight, options.dark, QPoint(10, 10));
    return std::nullopt;
}

}  // namespace toolkit_gallery
