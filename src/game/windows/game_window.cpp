/*
 * Builds, nests, focuses, and paints the windows that the game draws itself. A window's
 * constructor registers it in a process-wide table, and appending puts it into its parent's child
 * list, which then owns it unless its type is shared. Keys go from the innermost focused window
 * outwards, while painting goes from the parent to its children in list order. Frames are rendered
 * lazily: a resize only marks the frame surface as due, and the next paint or request draws it.
 * The registry and the skin lookup each have their own mutex, while tree changes and child
 * painting share one recursive lock.
 */
#include "game/windows/game_window.h"

#include <memory>
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "foundation/message_box.h"
#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/windows/text_measurer.h"
#include "game/windows/window_settings.h"
#include "game/windows/window_types.h"
#include "media/graphics.h"
#include "media/image_manager.h"

namespace game {

namespace {

constexpr int kMaxFrameSide = 4096;
constexpr int kSkinPiece = 16;

// Live windows with their registration number, so registering and unregistering do not
// search (a menu of many items makes a window per item).
struct LiveWindows {
    std::mutex mutex;
    std::unordered_map<GameWindow*, uint64_t> windows;
    // Grows with every registration and is never reused, so sorting by it gives registration
    // order.
    uint64_t next = 0;
};

LiveWindows& live() {
    // Allocated once and never deleted, so a window destroyed during static destruction still
    // finds the registry and its mutex.
    static auto* instance = new LiveWindows;
    return *instance;
}

void unregisterLive(GameWindow* window) {
    LiveWindows& l = live();
    std::lock_guard lock(l.mutex);
    l.windows.erase(window);
}

void registerLive(GameWindow* window) {
    LiveWindows& l = live();
    std::lock_guard lock(l.mutex);
    // Opening a registered window again replaces its number, so it moves to the end of the order
    // without a second entry.
    l.windows[window] = l.next++;
}

struct SkinLookup {
    std::mutex mutex;
    // Kept apart from image so that a lookup that found nothing is remembered too and not repeated
    // at every paint.
    bool looked = false;
    std::shared_ptr<Image> image;  // held here, so the cache can drop its copy
};

SkinLookup& skinLookup() {
    static auto* instance = new SkinLookup;
    return *instance;
}

// Whether every second pixel of a strip reads black (the alpha byte is ignored). A strip
// that starts outside the surface is not blank.
bool isBlankStrip(Graphics& g, bool vertical, int fixed, int start, int length, int f) {
    Bitmap& bitmap = g.getImage().getBitmap();
    const uint8_t* bits = bitmap.getBits();
    const int w = bitmap.getWidth();
    const int h = bitmap.getHeight();
    if (!bits) return false;
    const int startX = vertical ? fixed : start;
    const int startY = vertical ? start : fixed;
    if (startX < 0 || startY < 0 || startX >= w || startY >= h) return false;
    const int limit = std::min(start + length - f, vertical ? h : w);
    // Samples start half of f inside the strip and stop f before its end. With start 100, length
    // 60 and f 12, positions 106, 108 and so on below 148 are read. A length of at most f + f / 2
    // leaves no samples, and the strip then counts as blank.
    for (int p = start + f / 2; p < limit; p += 2) {
        const int px = vertical ? fixed : p;
        const int py = vertical ? p : fixed;
        if (pixelColor(bits + static_cast<ptrdiff_t>(py) * bitmap.getStride() + px * 4) != 0) return false;
    }
    return true;
}

}  // namespace

std::recursive_mutex& windowTreeMutex() {
    static auto* mutex = new std::recursive_mutex;
    return *mutex;
}

Image* windowSkin() {
    SkinLookup& s = skinLookup();
    std::lock_guard lock(s.mutex);
    if (!s.looked) {
        s.image = ImageManager::getInstance().getImage(u"Graphics/System/system.png");
        // Set only after getImage returned, so if that throws, the next call tries again.
        s.looked = true;
    }
    // The raw pointer relies on the reference held in skinLookup, so fetch it for each drawing and
    // do not keep it across refreshWindowSkin.
    return s.image.get();
}

void refreshWindowSkin() {
    SkinLookup& s = skinLookup();
    std::lock_guard lock(s.mutex);
    // Nothing is loaded here; the next windowSkin call does that. Frame surfaces already rendered
    // keep the old skin until renderFrameSurface marks them due.
    s.looked = false;
    s.image.reset();
}

std::vector<GameWindow*> liveWindows() {
    std::vector<std::pair<uint64_t, GameWindow*>> numbered;
    {
        LiveWindows& l = live();
        std::lock_guard lock(l.mutex);
        numbered.reserve(l.windows.size());
        for (const auto& [window, number] : l.windows) numbered.emplace_back(number, window);
    }
    // Numbers are unique, so the pointer half of the pair never decides the order. Sorting the
    // copy also keeps the registry lock short.
    std::sort(numbered.begin(), numbered.end());
    std::vector<GameWindow*> windows;
    windows.reserve(numbered.size());
    for (const auto& entry : numbered) windows.push_back(entry.second);
    return windows;
}

bool offerKey(GameWindow& root, int virtualKey) {
    // The chain is collected before any key is delivered, so a handler that moves the focus does
    // not change who is asked next.
    std::vector<GameWindow*> chain{&root};
    for (GameWindow* w = root.getFocusedComponent(); w; w = w->getFocusedComponent()) {
        // Ends the walk if an overridden getFocusedComponent leads back to a window already in the
        // chain, which would otherwise loop forever.
        if (std::find(chain.begin(), chain.end(), w) != chain.end()) break;
        chain.push_back(w);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if ((*it)->keyPressed(virtualKey)) return true;
    return false;
}

// ---- construction ---------------------------------------------------------------------------

GameWindow::GameWindow() : frameSurface(std::make_unique<Graphics>()) { GameWindow::open(); }

// Sets the parent link, which absolute positions need, but does not enter the window in the
// parent's child list; appendComponent does that. During construction the virtual onBoundsChanged
// resolves to the base, so a subclass must do its own first layout.
GameWindow::GameWindow(GameWindow* parentWindow, int newX, int newY, int newWidth, int newHeight)
    : frameSurface(std::make_unique<Graphics>()), parent(parentWindow) {
    GameWindow::open();
    GameWindow::setBounds(newX, newY, newWidth, newHeight);
}

GameWindow::~GameWindow() {
    // Done first, so a liveWindows snapshot taken from here on no longer contains a window that is
    // being torn down.
    unregisterLive(this);
    WindowTreeLock lock(windowTreeMutex());
    deleteAllComponents();
    if (parent && listed) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

// Resets style, colours, font, opacity and focus, but leaves bounds, texts, type id and children
// as they are. On a later call setFocused reaches the subclass override.
void GameWindow::open() {
    edgeFill = false;
    localized = false;
    registerLive(this);
    style = 0;
    setFocused(false);
    enabled = true;
    showFocusMark = false;
    visible = true;
    const WindowSettings& settings = windowSettings();
    const LayoutMetrics& m = settings.metrics();
    backgroundColor = settings.windowBackgroundColor();
    textColor = settings.windowTextColor();
    // Clamped before narrowing, since a setting of 300 would otherwise wrap to 44 instead of
    // becoming 255.
    opacity = static_cast<uint8_t>(std::clamp(settings.windowAlpha(), 0, 255));
    style = kStyleSelectable;
    focusable = true;
    font = LogFont{};
    font.face = settings.windowFontName();
    font.height = m.fontSize;
    font.weight = static_cast<int>(m.uiScale * 400.0f);
}

// ---- geometry -------------------------------------------------------------------------------

int GameWindow::getAbsoluteX() const { return x + (parent ? parent->getAbsoluteX() : 0); }

// Sums the offsets up the parent chain: y 20 in a menu at 100 gives 120. This also works for a
// window whose parent has not listed it.
int GameWindow::getAbsoluteY() const { return y + (parent ? parent->getAbsoluteY() : 0); }

// The frame is rendered in the window's own coordinates, so moving the window needs no new frame.
void GameWindow::setLocation(int newX, int newY) {
    x = newX;
    y = newY;
}

void GameWindow::setBounds(int newX, int newY, int newWidth, int newHeight) {
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
    // A zero side requests no frame, but onBoundsChanged runs on every call, even when the bounds
    // are the same.
    if (frameSurface && width != 0 && height != 0) renderFrameSurface();
    onBoundsChanged(width, height);
}

void GameWindow::renderFrameSurface() { frameDue = true; }

void GameWindow::renderDueFrame() {
    if (!frameSurface || !frameDue) return;
    frameDue = false;
    frameSurface->createImage(std::clamp(width, 0, kMaxFrameSide), std::clamp(height, 0, kMaxFrameSide));
    frameSurface->clear();
    drawSkinFrame(*frameSurface, 0, 0, width, height);
}

Graphics* GameWindow::getFrameSurface() {
    renderDueFrame();
    return frameSurface.get();
}

void GameWindow::setSize(int newWidth, int newHeight) { setBounds(x, y, newWidth, newHeight); }

void GameWindow::centerOnScreen() {
    const LayoutMetrics& m = layoutMetrics();
    // The result is stored relative to the parent, so it is the screen centre when the parents'
    // offsets add up to zero.
    setLocation(m.screenWidth / 2 - width / 2, m.screenHeight / 2 - height / 2);
}

// ---- texts ----------------------------------------------------------------------------------

std::u16string GameWindow::shownText(const std::u16string& value) const {
    // An empty title or text is no key: asking the table for it would record a missing text.
    if (!localized || value.empty()) return value;
    StringTable& table = StringTable::getInstance();
    std::u16string shown = table.get(value);
    table.translate(shown);
    return shown;
}

// Stores the raw text or key. getText translates it on each read, so a key is never overwritten by
// its translation.
void GameWindow::setText(std::u16string value) { text = std::move(value); }

void GameWindow::setTitle(std::u16string value) { title = std::move(value); }

// Goes through the virtual setText, so a subclass that overrides it sees UTF-8 texts as well.
void GameWindow::setTextUtf8(std::string_view value) { setText(toWide(value)); }

void GameWindow::setTitleUtf8(std::string_view value) { setTitle(toWide(value)); }

std::u16string GameWindow::getText() { return shownText(text); }

std::u16string GameWindow::getTitle() { return shownText(title); }

int GameWindow::measureText(std::u16string_view value) const { return textMeasurer().textWidth(value, font); }

// Children are switched first, so refreshTexts finds them already updated. A child appended later
// does not take over the flag.
void GameWindow::setLocalized(bool flag) {
    localized = flag;
    for (GameWindow* child : children) child->setLocalized(flag);
    refreshTexts();
}

bool GameWindow::loadBackgroundImage(const std::u16string& path) {
    // Kept even when loading fails, so describe still reports the path. The picture is drawn only
    // when kStyleBackgroundImage is set as well.
    backgroundImagePath = path;
    try {
        return backgroundImage.load(path);
    } catch (const std::exception&) {
        return false;
    }
}

std::string GameWindow::describe() {
    char head[512];
    // Output beyond 511 characters is cut off; the text and the path are appended outside the
    // buffer because their length has no bound.
    std::snprintf(head, sizeof head,
                  "<Component id='%d' class=\"%s\" x='%d' y='%d' width='%d' height='%d' font-size='%d' "
                  "textcolor='%d' bgcolor='%d' focus='%d' focusable='%d' frame='%d' ",
                  typeId, className.c_str(), getAbsoluteX(), getAbsoluteY(), width, height, font.height,
                  static_cast<int>(textColor), static_cast<int>(backgroundColor), isFocused() ? 1 : 0,
                  focusable ? 1 : 0, (style & kStyleFramed) != 0 ? 1 : 0);
    return head + std::string("text=\"") + toMultiByte(getText()) + "\" background=\"" +
           toMultiByte(backgroundImagePath) + "\" />";
}

// ---- children -------------------------------------------------------------------------------

bool GameWindow::unlink(GameWindow* child) {
    WindowTreeLock lock(windowTreeMutex());
    if (!child || !child->listed || child->parent != this) return false;
    const int index = indexOfComponent(child);
    if (index < 0) return false;
    children.erase(children.begin() + index);
    // With both links cleared, the child's destructor does not search this window's list.
    child->parent = nullptr;
    child->listed = false;
    return true;
}

void GameWindow::release(GameWindow* child) {
    // The type id decides between closing and deleting, so changing it with setTypeId can change
    // who ends the window's life.
    if (isSharedWindowType(child->typeId))
        child->destroy();
    else
        delete child;
}

bool GameWindow::addComponent(GameWindow* child, int id) {
    if (!child) return false;
    WindowTreeLock lock(windowTreeMutex());
    // The child itself is exempt, so adding it again under its own id moves it to the top. The id
    // is assigned only after this check, so a refused child keeps its old one.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->typeId == id && *it != child) return false;
    child->typeId = id;
    appendComponent(child);
    return true;
}

void GameWindow::appendComponent(GameWindow* child) {
    if (!child || child == this) return;
    WindowTreeLock lock(windowTreeMutex());
    if (child->parent && child->parent != this) child->parent->unlink(child);
    // Avoids a double entry when the child is already here: appending A to A, B, C gives B, C, A.
    // For a child that is not listed it does nothing.
    unlink(child);
    children.push_back(child);
    child->parent = this;
    child->listed = true;
}

void GameWindow::deleteComponent(GameWindow* child) {
    WindowTreeLock lock(windowTreeMutex());
    if (!child || !unlink(child)) return;
    release(child);
}

GameWindow* GameWindow::detachComponent(GameWindow* child) { return unlink(child) ? child : nullptr; }

void GameWindow::deleteAllComponents() {
    WindowTreeLock lock(windowTreeMutex());
    std::vector<GameWindow*> all;
    // The list is emptied and every link cleared before the first release, so code run by a dying
    // child sees no half-deleted siblings and its destructor leaves this list alone.
    all.swap(children);
    for (GameWindow* child : all) {
        child->parent = nullptr;
        child->listed = false;
    }
    for (GameWindow* child : all) release(child);
}

int GameWindow::indexOfComponent(const GameWindow* child) const {
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i)
        if (children[static_cast<size_t>(i)] == child) return i;
    return -1;
}

bool GameWindow::areComponentsDone() {
    // True for an empty list, so a leaf counts as done unless its class overrides this.
    return std::all_of(children.begin(), children.end(), [](GameWindow* c) { return c->areComponentsDone(); });
}

GameWindow* GameWindow::getComponent(int id) {
    WindowTreeLock lock(windowTreeMutex());
    // Searched from the top because appendComponent does not check ids, so several children may
    // share one. When none matches, the call may create a window, so it is more than a query.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->typeId == id) return *it;
    return createStandardWindow(*this, id, WindowTypeScope::AnyWindow);
}

// ---- focus ----------------------------------------------------------------------------------

int GameWindow::getFocusedIndex() {
    for (int i = static_cast<int>(children.size()) - 1; i >= 0; --i)
        if (children[static_cast<size_t>(i)]->isFocused()) return i;
    return -1;
}

GameWindow* GameWindow::getFocusedComponent() {
    const int index = getFocusedIndex();
    // The range is checked again because getFocusedIndex is virtual and an override may answer
    // something else.
    return index >= 0 && index < static_cast<int>(children.size()) ? children[static_cast<size_t>(index)] : nullptr;
}

void GameWindow::updateFocusedComponent() {
    if (GameWindow* child = getFocusedComponent()) child->update();
}

void GameWindow::setFocusedComponent(GameWindow* child) {
    // The others lose the focus before the child gains it, so two are not focused at once. Null
    // just clears the focus, and a child already focused gets no second setFocused call.
    for (GameWindow* c : children)
        if (c != child) c->setFocused(false);
    if (child && !child->isFocused()) child->setFocused(true);
}

void GameWindow::focusComponentAt(int index) {
    const int n = static_cast<int>(children.size());
    // Wraps at both ends: with 3 children, -1 becomes 2 and 3 becomes 0. Whether the target is
    // focusable is not checked here; moveFocus does that.
    if (index < 0) index = n - 1;
    if (index >= n) index = 0;
    for (int i = 0; i < n; ++i) children[static_cast<size_t>(i)]->setFocused(i == index);
}

void GameWindow::moveFocus(int direction) {
    const int n = static_cast<int>(children.size());
    if (n == 0) return;
    int c = getFocusedIndex();
    if (c < 0) c = n - 1;
    if (c >= n) c = 0;
    auto focusable = [&](int i) { return children[static_cast<size_t>(i)]->isFocusable(); };
    // Each direction searches to its end of the list and then wraps. With 4 children, focus on 1
    // and child 0 not focusable, moving backwards tries 0, then 3. If no other child is focusable,
    // the focus stays where it is.
    if (direction == 1) {
        for (int i = c - 1; i >= 0; --i)
            if (focusable(i)) return focusComponentAt(i);
        for (int i = n - 1; i >= c; --i)
            if (focusable(i)) return focusComponentAt(i);
    } else {
        for (int i = c + 1; i < n; ++i)
            if (focusable(i)) return focusComponentAt(i);
        for (int i = 0; i < c; ++i)
            if (focusable(i)) return focusComponentAt(i);
    }
}

bool GameWindow::keyPressed(int) { return false; }

// ---- painting -------------------------------------------------------------------------------

void GameWindow::paint(Graphics& g) {
    // paintFrame paints the background itself, so either branch paints it once. Children come last
    // and cover the focus mark where they overlap it.
    if ((style & kStyleFramed) != 0)
        paintFrame(g);
    else
        paintBackground(g);
    if (showFocusMark) drawFocusMark(g);
    paintComponents(g);
}

bool GameWindow::isStill() {
    const std::type_info& type = typeid(*this);
    return (type == typeid(GameWindow) || type == typeid(GameComponent)) && areVisibleChildrenStill();
}

bool GameWindow::areVisibleChildrenStill() {
    WindowTreeLock lock(windowTreeMutex());
    // Hidden children are skipped because they draw nothing; without visible children the answer
    // is true.
    return std::all_of(children.begin(), children.end(),
                       [](GameWindow* child) { return !child->isVisible() || child->isStill(); });
}

void GameWindow::paintComponents(Graphics& g) {
    WindowTreeLock lock(windowTreeMutex());
    // A child may be deleted by a paint (through its opener); walk a copy.
    const std::vector<GameWindow*> list = children;
    // A child without children of its own that lies wholly off a sized surface (with a margin of
    // its font's height for what is drawn just outside its bounds) is not drawn, so only the
    // visible rows of a long menu cost a paint.
    const int surfaceWidth = g.getWidth();
    const int surfaceHeight = g.getHeight();
    const bool sized = surfaceWidth > 0 && surfaceHeight > 0;
    for (GameWindow* child : list) {
        if (!child->isVisible()) continue;
        // A child with children is always painted, since they may reach onto the surface even when
        // it does not.
        if (sized && child->children.empty()) {
            const int margin = std::max(child->font.height, 0);
            const int left = child->getAbsoluteX() - margin;
            const int top = child->getAbsoluteY() - margin;
            // With a font height of 12 and a width of 40, a child at x -60 ends at -72 + 40 + 24 =
            // -8 and is skipped, while one at -50 ends at 2 and is painted.
            if (left >= surfaceWidth || top >= surfaceHeight || left + child->width + 2 * margin <= 0 ||
                top + child->height + 2 * margin <= 0)
                continue;
        }
        child->paint(g);
    }
}

void GameWindow::paintFrame(Graphics& g) {
    renderDueFrame();
    if (!frameSurface) return;
    // Must come before the background, because it tests pixels already on the surface and its fill
    // belongs beneath the translucent window.
    if (edgeFill) drawEdgeFill(g);
    paintBackground(g);
    // SRCPAINT combines the pixels with OR, so black parts of the frame leave the background
    // visible. The background therefore has to be there first.
    frameSurface->drawTo(g, getAbsoluteX(), getAbsoluteY(), width, height, SRCPAINT);
}

void GameWindow::paintBackground(Graphics& g) { fillBackground(g, getAbsoluteX(), getAbsoluteY(), width, height); }

void GameWindow::fillBackground(Graphics& g, int fillX, int fillY, int fillWidth, int fillHeight) {
    // The picture replaces the colour fill and covers the window's own bounds; the rectangle
    // passed in is ignored.
    if ((style & kStyleBackgroundImage) != 0) {
        drawBackgroundImage(g);
        return;
    }
    if (opacity == 0) return;
    g.fillRectAlpha(Rect(fillX, fillY, fillWidth, fillHeight), backgroundColor, opacity);
}

void GameWindow::drawBackgroundImage(Graphics& g) {
    // Opacity only switches the picture on or off here; any value above 0 draws it the same way,
    // stretched to the window.
    if (opacity == 0 || backgroundImage.getBitmap().isEmpty()) return;
    const Rect source(0, 0, backgroundImage.getWidth(), backgroundImage.getHeight());
    g.drawImage(backgroundImage, Rect(getAbsoluteX(), getAbsoluteY(), width, height), source);
}

// The leading :: reaches the free function, which this member's name hides. Being virtual, it lets
// a subclass render another frame into the surface.
void GameWindow::drawSkinFrame(Graphics& surface, int frameX, int frameY, int frameWidth, int frameHeight) {
    ::drawSkinFrame(surface, windowSkin(), frameX, frameY, frameWidth, frameHeight);
}

void GameWindow::drawArrow(Graphics& g, int arrowX, int arrowY, int direction) {
    const int size = layoutMetrics().cursorWidth;
    Image* skin = windowSkin();
    if (!skin) {
        // Without a skin picture the same right arrow stands for every direction.
        g.drawString(u"→", arrowX, arrowY);
        return;
    }
    Rect source(kSkinPiece, kSkinPiece, kSkinPiece, kSkinPiece);
    if (direction == 1) source = Rect(16, 32, kSkinPiece, kSkinPiece);
    if (direction == 4) source = Rect(32, 16, kSkinPiece, kSkinPiece);
    if (direction == 8) source = Rect(32, 32, kSkinPiece, kSkinPiece);
    g.drawImage(*skin, Rect(arrowX, arrowY, size, size), source);
}

void GameWindow::drawFocusMark(Graphics& g) {
    // paint calls this only when showFocusMark is set; the focus test serves direct callers.
    if (!showFocusMark && !isFocused()) return;
    g.drawFocusRect(Rect(getAbsoluteX(), getAbsoluteY(), width, height));
}

void GameWindow::drawEdgeFill(Graphics& g) {
    if (opacity > 250) return;
    const LayoutMetrics& m = layoutMetrics();
    const int f = m.fontSize;
    const int b = f / 3;
    const int W = m.screenWidth;
    const int H = m.screenHeight;
    const int ax = getAbsoluteX();
    const int ay = getAbsoluteY();
    const int w = width;
    const int h = height;
    // With font size 12, b is 4: a window starting left of x 12 gets columns 12 to 15 filled with
    // opaque black if column 11, just outside that band, is blank.
    if (ax < f && isBlankStrip(g, true, f - 1, ay, h, f)) g.fillRectAlpha(Rect(f, ay, b, h), 0, 255);
    // The mirrored case: on a 640 wide screen a window reaching x 624 tests column 628 and fills
    // 624 to 627. The two lines below do the same for rows.
    if (ax + w >= W - b - f && isBlankStrip(g, true, W - f, ay, h, f)) g.fillRectAlpha(Rect(W - b - f, ay, b, h), 0, 255);
    if (ay < f && isBlankStrip(g, false, f - 1, ax, w, f)) g.fillRectAlpha(Rect(ax, f, w, b), 0, 255);
    if (ay + h >= H - b - f && isBlankStrip(g, false, H - f, ax, w, f)) g.fillRectAlpha(Rect(ax, H - b - f, w, b), 0, 255);
}

}  // namespace game
