#include "toolkit/status_bar.h"

#include <QEvent>
#include <QLabel>
#include <QStatusBar>

#include "toolkit/handles.h"
#include "toolkit/window_registry.h"

namespace toolkit {

namespace {

// Keeps the bar full width along its parent's bottom edge.
class BottomEdge : public QObject {
public:
    explicit BottomEdge(QStatusBar* bar) : QObject(bar), bar(bar) { place(); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == bar->parentWidget() && event->type() == QEvent::Resize) place();
        return false;
    }
    void place() {
        QWidget* parent = bar->parentWidget();
        if (!parent) return;
        const int height = bar->sizeHint().height();
        bar->setGeometry(0, parent->height() - height, parent->width(), height);
    }

private:
    QStatusBar* bar;
};

}  // namespace

Statusbar::~Statusbar() { Statusbar::destroy(); }

int Statusbar::getHeight() const { return isVisible() ? BaseWindow::getHeight() : 0; }

void Statusbar::destroy() {
    parts.clear();
    partCount = 0;
    BaseWindow::destroy();
}

bool Statusbar::create(HWND parent) {
    destroy();
    if (!parent) return false;
    auto* bar = new QStatusBar(getClientWidget(parent));
    bar->setSizeGripEnabled(false);
    bar->setFont(toQFont(font));
    bindWindow(bar, this, "msctls_statusbar32", WS_CHILD | WS_VISIBLE);
    className = "msctls_statusbar32";
    m_hWnd = bar;
    auto* edge = new BottomEdge(bar);
    bar->parentWidget()->installEventFilter(edge);
    bar->show();
    return true;
}

void Statusbar::setParts(int count, const int* rightEdges) {
    auto* bar = qobject_cast<QStatusBar*>(m_hWnd);
    if (!bar || count < 0) return;
    for (QLabel* label : parts) {
        bar->removeWidget(label);
        delete label;
    }
    parts.clear();
    int left = 0;
    for (int i = 0; i < count; ++i) {
        auto* label = new QLabel(bar);
        label->setTextFormat(Qt::PlainText);
        const int right = rightEdges ? rightEdges[i] : -1;
        if (right < 0) {
            bar->addWidget(label, 1);
        } else {
            label->setFixedWidth(std::max(right - left, 0));
            bar->addWidget(label);
            left = right;
        }
        parts.push_back(label);
    }
    partCount = count;
}

void Statusbar::setText(int part, const std::string& text) {
    if (part == -1) part = partCount - 1;
    if (part < 0 || part >= static_cast<int>(parts.size())) return;
    parts[static_cast<size_t>(part)]->setText(QString::fromStdString(text));
}

std::string Statusbar::getPartText(int part) const {
    if (part < 0 || part >= static_cast<int>(parts.size())) return {};
    return parts[static_cast<size_t>(part)]->text().toStdString();
}

}  // namespace toolkit
