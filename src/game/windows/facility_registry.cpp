/*
 * Keeps a mutex-guarded table from facility name to factory, filled by registerFacility and read
 * by createFacility. The table is built on first use, so registering during static initialisation
 * works.
 */
#include "game/windows/facility_registry.h"

#include <map>
#include <mutex>

namespace game {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::u16string, FacilityFactory, std::less<>> factories;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

}  // namespace

void registerFacility(std::u16string_view name, FacilityFactory factory) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (factory) r.factories[std::u16string(name)] = std::move(factory);
    else if (auto found = r.factories.find(name); found != r.factories.end()) r.factories.erase(found);
}

GameWindow* createFacility(std::u16string_view name) {
    FacilityFactory factory;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        const auto found = r.factories.find(name);
        if (found == r.factories.end()) return nullptr;
        // Copied so that the factory runs after the lock is released; a factory that used the
        // registry itself would otherwise block on this non-recursive mutex.
        factory = found->second;
    }
    return factory();
}

}  // namespace game
