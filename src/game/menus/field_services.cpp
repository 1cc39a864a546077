/*
 * Answers where the party stands and faces when no map is running, through one process-wide
 * instance that callers reach with fieldServices() and replace with setFieldServices(). Position,
 * facing and marker all go through getParty(), so binding another party changes them together.
 * Scene requests are recorded here and then passed on.
 */
#include "game/menus/field_services.h"

#include "database/party.h"
#include "game/windows/current_instance.h"
#include "game/windows/scene.h"
#include "media/graphics.h"
#include "media/image_manager.h"

namespace game {

namespace {

// Allocated once and never deleted, so it stays usable by destructors that run at program exit.
CurrentInstance<FieldServices, DefaultFieldServices>& current() {
    static auto* instance = new CurrentInstance<FieldServices, DefaultFieldServices>;
    return *instance;
}

constexpr COLORREF kMarkerColor = makeColor(50, 50, 200);
constexpr COLORREF kArrowColor = makeColor(255, 255, 255);

}  // namespace

void DefaultFieldServices::bindParty(MyrParty* party, bool always) {
    // Either way bound ends up equal to party. Null unbinds, and getParty() then falls back to the
    // active party.
    if (always || bound != party) bound = party;
}

MyrParty* DefaultFieldServices::getParty() { return bound ? bound : getActiveParty(); }

int DefaultFieldServices::getX() {
    const MyrParty* party = getParty();
    return party ? party->getX() : 0;
}

int DefaultFieldServices::getY() {
    const MyrParty* party = getParty();
    return party ? party->getY() : 0;
}

int DefaultFieldServices::getFacing() {
    const MyrParty* party = getParty();
    return party ? party->getDirection() : 1;
}

void DefaultFieldServices::drawPartyMarker(Graphics& g, int originColumn, int originRow, int cell, int offsetX, int offsetY) {
    const MyrParty* party = getParty();
    if (!party || cell <= 0) return;
    // With origin column 5, cell 16 and offset 10, a party at column 7 lands at x = 10 + 2 * 16 =
    // 42.
    const int left = offsetX + (party->getX() - originColumn) * cell;
    const int top = offsetY + (party->getY() - originRow) * cell;
    const int facing = getFacing();
    // The marker picture: four square frames (north, east, south, west) side by side.
    if (const std::shared_ptr<Image> picture = ImageManager::getInstance().getImage(u"Graphics/System/player.png")) {
        const int side = picture->getHeight();
        const int frame = facing == 2 ? 1 : facing == 4 ? 2 : facing == 8 ? 3 : 0;
        // Frames are as wide as the picture is high: at height 32, facing west (frame 3) needs a
        // width of 128. A narrower picture falls through to the drawn marker.
        if (side > 0 && picture->getWidth() >= side * (frame + 1)) {
            g.drawImage(*picture, Rect(left, top, cell, cell), Rect(frame * side, 0, side, side));
            return;
        }
    }
    g.fillRectAlpha(Rect(left + 1, top + 1, cell - 2, cell - 2), kMarkerColor, 255);
    // The arrow from the centre towards the facing side.
    const int cx = left + cell / 2, cy = top + cell / 2, r = cell / 3;
    const int dx = facing == 2 ? r : facing == 8 ? -r : 0;
    const int dy = facing == 1 ? -r : facing == 4 ? r : 0;
    g.drawLine(cx - dx, cy - dy, cx + dx, cy + dy, kArrowColor);
    // The two strokes of the arrowhead run back from the tip: facing east with r = 8 they end at
    // (cx + 4, cy - 4) and (cx + 4, cy + 4).
    g.drawLine(cx + dx, cy + dy, cx + dx / 2 - dy / 2, cy + dy / 2 - dx / 2, kArrowColor);
    g.drawLine(cx + dx, cy + dy, cx + dx / 2 + dy / 2, cy + dy / 2 + dx / 2, kArrowColor);
}

void DefaultFieldServices::requestScene(int id) {
    requestedScene = id;
    ++requestCount;
    // The qualifier is needed: a plain requestScene(id) would find this method and recurse without
    // end.
    game::requestScene(id);
}

FieldServices& fieldServices() { return current().get(); }

std::shared_ptr<FieldServices> setFieldServices(std::shared_ptr<FieldServices> services) {
    return current().set(std::move(services));
}

}  // namespace game
