// The tree pane's drag: an item pressed and moved (TVN_BEGINDRAG) is carried by the pointer
// over the tree; the item under the pointer is drawn as the drop target, the cursor tells
// whether it may receive the item, and a release over such an item tells the listener. The
// pane moves nothing itself.
#include "toolkit/tree_drag.h"

#include <QApplication>
#include <QPainter>

#include "toolkit/base_tree_pane.h"
#include "toolkit/tree_control.h"

namespace toolkit {

namespace {

constexpr COLORREF kDragMask = 0x808080;
constexpr int kDragHeight = 16;
constexpr int kDragMinimumWidth = 32;

// The item's text in white on the mask colour, 16 high, at least 32 wide.
QImage textPicture(const TreeControl& tree, const QString& text) {
    const QFontMetrics metrics(tree.font());
    const int width = std::max(kDragMinimumWidth, metrics.horizontalAdvance(text));
    QImage surface(width, kDragHeight, QImage::Format_RGB32);
    surface.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&surface);
    painter.setFont(tree.font());
    painter.setPen(Qt::white);
    painter.drawText(surface.rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    return surface;
}

}  // namespace

TreeDragPicture::TreeDragPicture(const QImage& picture)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint),
      picture(picture) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(picture.size());
}

void TreeDragPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
}

void BaseTreePane::beginDrag(const TreeViewNotify& notify) {
    const TreeItem* item = findItem(notify.itemNew.hItem);
    if (!item) return;
    TreeControl* tree = getTreeControl();
    endDrag(false);
    draggedItem = item->handle;
    if (stateImageList) {
        const QImage picture = textPicture(*tree, item->text(0));
        dragImageList = std::make_unique<ImageList>(picture.width(), picture.height(), kDragMask);
        dragImageList->add(picture);
    } else {
        // The item's row as the view draws it.
        const QRect row = tree->getItemRect(item->handle);
        QImage picture = row.isEmpty() ? textPicture(*tree, item->text(0))
                                       : tree->viewport()->grab(row).toImage();
        dragImageList = std::make_unique<ImageList>(picture.width(), picture.height());
        dragImageList->add(picture);
    }
    dragPicture = std::make_unique<TreeDragPicture>(*dragImageList->getImage(0));
    dragPicture->move(tree->viewport()->mapToGlobal(QPoint(notify.ptDrag.x, notify.ptDrag.y)));
    dragPicture->show();
    setCapture(m_hWnd);
    QApplication::setOverrideCursor(QCursor(Qt::ForbiddenCursor));
    overrideCursor = true;
}

void BaseTreePane::onDragMove(LPARAM point) {
    TreeControl* tree = getTreeControl();
    if (!isDragging() || !tree) return;
    const QPoint screen = tree->viewport()->mapToGlobal(
        QPoint(signedLoWord(static_cast<uintptr_t>(point)), signedHiWord(static_cast<uintptr_t>(point))));
    // Over no item the dragged item itself is the target, which takes nothing.
    if (!highlightDropTarget(screen.x(), screen.y())) selectItem(draggedItem, TVGN_DROPHILITE);
    const bool allowed = canDropOn(getDropTarget());
    if (overrideCursor) QApplication::changeOverrideCursor(QCursor(allowed ? Qt::ArrowCursor : Qt::ForbiddenCursor));
    if (dragPicture) dragPicture->move(screen);
}

bool BaseTreePane::highlightDropTarget(int x, int y) {
    TreeControl* tree = getTreeControl();
    if (!tree) return false;
    const QPoint client = tree->viewport()->mapFromGlobal(QPoint(x, y));
    const TreeHitTest hit = tree->hitTest(client.x(), client.y());
    if (!(hit.flags & TVHT_ONITEM) || isNull(hit.item)) return false;
    return selectItem(hit.item, TVGN_DROPHILITE);
}

void BaseTreePane::onDragEnd() {
    if (isDragging()) endDrag(true);
}

void BaseTreePane::cancelDrag() {
    if (isDragging()) endDrag(false);
}

void BaseTreePane::endDrag(bool drop) {
    if (!isDragging()) return;
    const TreeItemHandle dragged = draggedItem;
    const TreeItemHandle target = getDropTarget();
    const bool allowed = drop && canDropOn(target);
    dragPicture.reset();
    dragImageList.reset();
    if (getCapture() == m_hWnd) releaseCapture();
    if (overrideCursor) QApplication::restoreOverrideCursor();
    overrideCursor = false;
    selectItem({}, TVGN_DROPHILITE);
    draggedItem = {};
    // The drag is over before the listener rebuilds the tree.
    if (allowed && treeListener) treeListener->onItemDropped(dragged, target);
}

}  // namespace toolkit
