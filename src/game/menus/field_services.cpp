#include "game/menus/field_services.h"

#include "database/party.h"
#include "game/windows/current_instance.h"

namespace game {

namespace {

CurrentInstance<FieldServices, DefaultFieldServices>& current() {
    static auto* instance = new CurrentInstance<FieldServices, DefaultFieldServices>;
    return *instance;
}

}  // namespace

int DefaultFieldServices::getX() {
    const MyrParty* party = getActiveParty();
    return party ? party->getX() : 0;
}

int DefaultFieldServices::getY() {
    const MyrParty* party = getActiveParty();
    return party ? party->getY() : 0;
}

int DefaultFieldServices::getFacing() {
    const MyrParty* party = getActiveParty();
    return party ? party->getDirection() : int(Direction::North);
}

FieldServices& fieldServices() { return current().get(); }

std::shared_ptr<FieldServices> setFieldServices(std::shared_ptr<FieldServices> services) {
    return current().set(std::move(services));
}

}  // namespace game
