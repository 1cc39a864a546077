#pragma once
// A process-wide replaceable service: the current instance, swapped like the clock. Null
// restores a fresh default.
#include <memory>
#include <mutex>
#include <utility>

namespace game {

template <class Interface, class Default>
class CurrentInstance {
public:
    Interface& get() {
        std::lock_guard lock(mutex);
        return *value;
    }
    std::shared_ptr<Interface> set(std::shared_ptr<Interface> next) {
        std::lock_guard lock(mutex);
        if (!next) next = std::make_shared<Default>();
        std::swap(value, next);
        return next;
    }

private:
    std::mutex mutex;
    std::shared_ptr<Interface> value = std::make_shared<Default>();
};

}  // namespace game
