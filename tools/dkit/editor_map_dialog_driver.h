#pragma once
// The map properties dialog under `dkit editor run`: "--map-set KEY=VALUE" settings collected
// for the next dialog a tree step opens; while a driver lives, that dialog gets the settings,
// prints its "Data" element as "data ELEMENT" and is closed with OK; when OK is refused (the
// message is printed by the notifier) or a setting is unknown, it is cancelled.
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTimer;

namespace dkit {

using MapSettings = std::vector<std::pair<std::string, std::string>>;

class MapEditDialogDriver {
public:
    explicit MapEditDialogDriver(MapSettings settings);
    ~MapEditDialogDriver();

private:
    std::unique_ptr<QTimer> timer;
    MapSettings settings;
};

}  // namespace dkit
