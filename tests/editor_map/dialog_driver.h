#pragma once
// Dialogs over the real floor editor: the pane on a map of the fixture project, a function that
// runs once a modal dialog shows, and a click on one of its controls.
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "editor/map/myr_ded_ozozor.h"
#include "editor_map/floor_editor_project.h"
#include "toolkit/dialog.h"

inline void whenShown(toolkit::Dialog& dialog, std::function<void()> fn) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [&dialog, fn, timer] {
        if (!dialog.getHWND() || !dialog.getHWND()->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        fn();
    });
    timer->start(1);
}

template <class Control>
void click(Control& control) {
    QTest::mouseClick(control.getHWND(), Qt::LeftButton, {}, QPoint(8, 8));
}

class FloorPaneTest : public FloorEditorTest {
protected:
    // The pane, shown in an 900 x 500 window, with the map open.
    void open(const std::string& name) {
        parent.resize(900, 500);
        pane = std::make_unique<editor::MyrDedOzozor>(tempFolder);
        pane->setMapFolder(mapFolder());
        ASSERT_TRUE(pane->create(&parent));
        pane->setBounds(0, 0, 880, 480);
        parent.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(pane->openMap(name));
    }
    void TearDown() override {
        pane.reset();
        FloorEditorTest::TearDown();
    }

    QWidget parent;
    std::unique_ptr<editor::MyrDedOzozor> pane;
};
