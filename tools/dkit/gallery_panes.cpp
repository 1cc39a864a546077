/*
 * Lays out tabbed panes, channel panes, tool bars, check-box lists and a grid on one window,
 * drives them into fixed states and returns the picture. Scene owns the window and its controls;
 * build creates them parent first and stops at the first failure. setStates needs a successful
 * build and a shown window, since it reads tab positions and the grid's adapter. The tool bars
 * share one bitmap, drawn in code and stored in the resource manager under StripName before they
 * ask for it. Hover and click states come from synthetic mouse events whose order matters.
 */
#include "gallery_panes.h"

#include <QPainter>
#include <QWidget>

#include <memory>
#include <vector>

#include "gallery_support.h"
#include "media/bitmap.h"
#include "toolkit/channel_pane.h"
#include "toolkit/check_box_adapter.h"
#include "toolkit/check_box_list_view.h"
#include "toolkit/cool_bar.h"
#include "toolkit/grid_view.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"
#include "toolkit/resource_manager.h"
#include "toolkit/tabbed_pane.h"
#include "toolkit/tool_bar.h"
#include "toolkit/tool_window.h"

namespace toolkit_gallery {

namespace {

using namespace toolkit;

// Key that ties the put in build to the setBitmap calls of the tool bar and the three bands.
constexpr const char* StripName = "Gallery/panes-strip.bmp";

// Ten 16 x 16 pictures on a magenta mask: a coloured shape each.
BitmapHandle makeToolStrip() {
    auto strip = std::make_shared<Bitmap>();
    if (!strip->create(160, 16)) return strip;
    QImage& image = strip->getImage();
    // The fill must be exactly the colour passed to setBitmap as the mask, otherwise it would show
    // around the shapes.
    image.fill(qRgb(255, 0, 255));
    QPainter painter(&image);
    const QColor colours[] = {QColor(40, 120, 220), QColor(220, 80, 40), QColor(40, 160, 80), QColor(200, 160, 20),
                              QColor(140, 60, 180)};
    for (int cell = 0; cell < 10; ++cell) {
        // Five colours serve ten cells while the shape alternates, so no two cells match: cells 2
        // and 7 are both green, but 2 is a square and 7 a circle.
        const QColor& colour = colours[cell % 5];
        painter.setPen(colour.darker(160));
        painter.setBrush(colour);
        const int x = cell * 16;
        if (cell % 2 == 0) {
            painter.drawRect(x + 2, 2, 11, 11);
        } else {
            painter.drawEllipse(x + 2, 2, 11, 11);
        }
    }
    return strip;
}

// Views of fixed sizes and colours for the grid.
class ColourViews : public Adapter {
public:
    ColourViews() {
        const int widths[] = {60, 40, 70, 50, 45, 65, 35};
        const COLORREF colours[] = {0x4080E0, 0x40A040, 0x2090D0, 0xC06040, 0x808080, 0xA040A0, 0x30C0C0};
        for (int i = 0; i < 7; ++i) {
            views.push_back(std::make_unique<Component>());
            sizes.push_back(widths[i]);
            this->colours.push_back(colours[i]);
        }
        paintColours();
    }
    // The views' own colours (again after a theme).
    void paintColours() {
        for (size_t i = 0; i < views.size(); ++i) {
            views[i]->setBackgroundColor(colours[i]);
            views[i]->repaint(nullptr, false);
        }
    }
    int getCount() const override { return static_cast<int>(views.size()); }
    // A view's window is made on the first request, when the parent is known; later requests
    // return the same view, so the view offered for reuse is ignored. Heights repeat 24, 30, 36 by
    // index, which gives the grid items of uneven height to wrap.
    Component* getView(int index, Component*, Component* parent) override {
        Component& view = *views[static_cast<size_t>(index)];
        if (!view.getHWND()) {
            view.create(parent->getHWND());
            view.setSize(sizes[static_cast<size_t>(index)], 24 + (index % 3) * 6);
        }
        return &view;
    }
    bool isEnabled(int) const override { return true; }
    std::string getItemText(int) const override { return {}; }
    void setEnabled(int, bool) override {}
    void remove(int) override {}

private:
    std::vector<std::unique_ptr<Component>> views;
    std::vector<int> sizes;
    std::vector<COLORREF> colours;
};

// The top-level window of the section: the grey ground under every control.
class Ground : public SectionWindow {
public:
    explicit Ground(COLORREF ground) : SectionWindow("GalleryPanes"), ground(ground) {}
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override {
        // Returning 1 tells the sender that the background is done, so no default erase paints
        // over the ground.
        if (message == WM_ERASEBKGND) {
            fillClientArea(window, ground);
            return 1;
        }
        return SectionWindow::windowProc(window, message, wParam, lParam);
    }
    COLORREF ground;
};

// Members are destroyed in reverse order of declaration, so ground, declared before the controls,
// outlives the windows placed on it.
struct Scene {
    explicit Scene(const Options& options) : options(options), ground(groundColorRef(options.dark)) {}

    std::u16string text(const char16_t* value) const { return options.noText ? std::u16string() : value; }

    bool build() {
        if (!ground.createWindow()) return false;
        HWND host = ground.getHWND();
        host->resize(PanesSectionWidth, PanesSectionHeight);

        const COLORREF pageColours[3] = {0xF4F0EC, 0xE8F0F4, 0xECF4E8};
        const struct {
            TabbedPane* pane;
            int placement;
            Rect at;
        } panes[] = {{&topPane, TabbedPane::Top, Rect(10, 10, 300, 110)},
                     {&leftPane, TabbedPane::Left, Rect(10, 130, 145, 140)},
                     {&rightPane, TabbedPane::Right, Rect(165, 130, 145, 140)}};
        const char16_t* titles[3][3] = {{u"Map", u"Events", u"Items"},
                                        {u"日本語", u"Latin", u"地図"},
                                        {u"Left", u"右側", u"Tiles"}};
        for (int p = 0; p < 3; ++p) {
            TabbedPane& pane = *panes[p].pane;
            if (!pane.create(host, panes[p].placement)) return false;
            const Rect& r = panes[p].at;
            pane.setBounds(r.x, r.y, r.width, r.height);
            const bool vertical = panes[p].placement != TabbedPane::Top;
            for (int i = 0; i < 3; ++i) {
                Component& page = tabPages[p][i];
                if (!page.create(pane.getHWND())) return false;
                page.setBackgroundColor(pageColours[i]);
                // The page leaves 24 pixels free for the tabs on the pane's tab side, in pane
                // coordinates: the top pane gives (0, 24, 300, 86), the left one (24, 0, 121,
                // 140), the right one (0, 0, 121, 140).
                page.setBounds(vertical ? (panes[p].placement == TabbedPane::Left ? 24 : 0) : 0, vertical ? 0 : 24,
                               vertical ? r.width - 24 : r.width, vertical ? r.height : r.height - 24);
                pane.addTab(text(titles[p][i]), &page);
            }
            pane.setClosable(p == 0);
            pane.select(0, false);
        }

        const struct {
            ChannelPane* pane;
            Rect area;
        } channels[] = {{&foldedChannel, Rect(320, 10, 24, 260)}, {&pinnedChannel, Rect(354, 10, 204, 260)}};
        const char16_t* channelTitles[3] = {u"Project", u"素材", u"Layers"};
        for (int c = 0; c < 2; ++c) {
            ChannelPane& pane = *channels[c].pane;
            if (!pane.create(host, TabbedPane::Left)) return false;
            for (int i = 0; i < 3; ++i) {
                Component& page = channelPages[c][i];
                if (!page.create(host)) return false;
                page.setBackgroundColor(pageColours[i]);
                page.setBounds(0, 0, 180, 200);
                pane.addTab(text(channelTitles[i]), &page);
            }
            const Rect& a = channels[c].area;
            // The last two values here are the right and bottom edges, not a size as for the
            // tabbed panes. The folded pane is given the right edge of its open width, 320 + 204 =
            // 524, though its area is the 24-pixel strip; the pinned one ends at 354 + 204 = 558.
            pane.setBounds(a.left(), a.top(), a.left() + (c == 0 ? 204 : a.width), a.bottom());
        }

        // Must come before the setBitmap calls below, which name the strip rather than pass it.
        ResourceManager::getInstance().put(StripName, makeToolStrip());
        if (!toolWindow.create(host)) return false;
        toolWindow.setBounds(10, 290, 300, 40);
        if (!toolBar.create(host) || !toolBar.setBitmap(StripName, makeColor(255, 0, 255))) return false;
        toolBar.addButton(0, 101, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
        toolBar.addButton(1, 102, nullptr, TBSTATE_ENABLED | TBSTATE_CHECKED, TBSTYLE_CHECK);
        toolBar.addButton(0, 0, nullptr, TBSTATE_ENABLED, TBSTYLE_SEP);
        // A state of 0 lacks TBSTATE_ENABLED, which is what disables this button and the next.
        toolBar.addButton(2, 103, nullptr, 0, TBSTYLE_BUTTON);
        toolBar.addButton(3, 104, nullptr, 0, TBSTYLE_BUTTON);
        toolBar.addButton(4, 105, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
        toolWindow.addToolBar(&toolBar);

        if (!coolBar.create(host, 1)) return false;
        coolBar.setBounds(10, 340, 300, 0);
        for (int i = 0; i < 3; ++i) {
            ToolBar& band = bandBars[i];
            if (!band.create(host) || !band.setBitmap(StripName, makeColor(255, 0, 255))) return false;
            // Pictures come from the upper half of the strip, shifted by one for each band and
            // wrapping from 9 to 5: band 0 shows 5, 6, 7 and band 2 shows 7, 8, 9, 5, 6.
            for (int b = 0; b < 3 + i; ++b) band.addButton(5 + (b + i) % 5, 200 + b, nullptr, TBSTATE_ENABLED, TBSTYLE_BUTTON);
            // Widths are 124, 152 and 180. The first two take 276 of the bar's 300 pixels; the
            // third is added with the flag set and starts the second row.
            setWindowSize(band.getHWND(), 40 + 28 * (3 + i), 26);
            coolBar.addBand(band.getHWND(), i + 1, i == 2);
        }

        for (int l = 0; l < 2; ++l) {
            CheckBoxListView& list = lists[l];
            std::vector<std::string> items;
            const char* names[6] = {"Fire", "Ice", "Thunder", "Poison", "Sleep", "Silence"};
            for (const char* name : names) items.push_back(options.text(name));
            list.setAdapter(new CheckBoxAdapter(items));
            if (!list.create(host)) return false;
            list.setLocation(580, l == 0 ? 10 : 150);
            list.setText(options.text(l == 0 ? "Resistances" : "Weaknesses"));
        }

        if (!grid.create(host)) return false;
        grid.setSpacing(4);
        grid.setBounds(580, 290, 200, 120);
        grid.setAdapter(gridViews = new ColourViews());
        return true;
    }

    // The states, set through the controls' own operations once the window is up.
    void setStates() {
        if (options.dark) {
            ground.applyTheme();
            gridViews->paintColours();
        }
        // One bit per box: 0x15 is binary 10101, so boxes 0, 2 and 4 are ticked; the mask 3 below
        // marks boxes 0 and 1.
        lists[0].setCheckedMask(0x15);
        lists[1].setHighlightMask(3);
        lists[1].refreshHighlights();
        // The pinned channel pane: the pointer rests on its first tab, then clicks it.
        HWND pinned = pinnedChannel.getHWND();
        const Rect tab = pinnedChannel.getTabRect(0);
        const QPoint onTab(tab.x + tab.width / 2, tab.y + tab.height / 2);
        sendPointer(pinned, QEvent::MouseMove, onTab);
        sendPointer(pinned, QEvent::MouseButtonPress, onTab);
        sendPointer(pinned, QEvent::MouseButtonRelease, onTab);
        // Last, the pointer on the close box of the top pane's third tab.
        const Rect close = topPane.getCloseRect(2);
        // The toolkit reads the pointer from the latest event, so another one sent after this
        // would move the hover away from the close box.
        sendPointer(topPane.getHWND(), QEvent::MouseMove, QPoint(close.x + 6, close.y + 6));
    }

    Options options;
    Ground ground;
    TabbedPane topPane, leftPane, rightPane;
    Component tabPages[3][3];
    ChannelPane foldedChannel, pinnedChannel;
    Component channelPages[2][3];
    ToolWindow toolWindow;
    ToolBar toolBar;
    CoolBar coolBar;
    ToolBar bandBars[3];
    CheckBoxListView lists[2] = {CheckBoxListView(80, 10), CheckBoxListView(80, 10)};
    GridView grid;
    ColourViews* gridViews = nullptr;  // owned by the grid
};

}  // namespace

// The window must be up and active before setStates, and the queued repaints must run before the
// grab. The grab is already an image of its own when the window is hidden, and scene takes the
// controls down on return.
std::optional<std::string> renderPanesSection(const Options& options, QImage& out) {
    Scene scene(options);
    if (!scene.build()) return std::string("the panes section's windows could not be made");
    QWidget* window = scene.ground.getHWND();
    showActive(window);
    scene.setStates();
    flushEvents();
    out = onGround(grabOpaque(window), PanesSectionWidth, PanesSectionHeight, options.dark);
    window->hide();
    return std::nullopt;
}

}  // namespace toolkit_gallery
