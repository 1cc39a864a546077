#pragma once
// The picture that follows the pointer while a tree item is dragged: a small frameless window
// that ignores the mouse, its hot spot at its top left.
#include <QImage>
#include <QWidget>

namespace toolkit {

class TreeDragPicture : public QWidget {
public:
    explicit TreeDragPicture(const QImage& picture);
    const QImage& getPicture() const { return picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture;
};

}  // namespace toolkit
