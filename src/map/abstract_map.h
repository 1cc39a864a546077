#pragma once
// The base of both map kinds (the dungeon floor and the 2D map): enemy table, cell size, file
// base path, sounds, names in two languages and the view rectangle.
#include <string>

#include "media/color.h"
#include "media/rect.h"

class GameObject;

class AbstractMap {
public:
    AbstractMap() = default;
    AbstractMap(const AbstractMap&) = delete;
    AbstractMap& operator=(const AbstractMap&) = delete;
    virtual ~AbstractMap();
    // Text of the XML attributes of the map element.
    virtual std::u16string getAttributes() const { return {}; }
    virtual void clear() {}
    virtual bool save() = 0;
    // The map as a picture; the 2D map ignores the two colours.
    virtual bool saveAsImage(const std::string& path, COLORREF backgroundColor, COLORREF textColor);
    // Whether the object's next step (one cell along its velocity) is blocked; a map that
    // blocks also stops the object's velocity. The base blocks nothing.
    virtual bool checkCollision(GameObject& object);

    int getEnemyTableID() const { return enemyTableID; }
    void setEnemyTableID(int id) { enemyTableID = id; }
    // Pixels per cell side.
    int getCellSize() const { return cellSize; }
    void setCellSize(int size) { cellSize = size; }
    // The file path without extension (for example "Project2D/Town"), UTF-8.
    const std::string& getPath() const { return path; }
    void setPath(std::string value) { path = std::move(value); }
    const std::u16string& getBgm() const { return bgm; }
    void setBgm(std::u16string value) { bgm = std::move(value); }
    const std::u16string& getFootstep() const { return footstep; }
    void setFootstep(std::u16string value) { footstep = std::move(value); }
    const std::u16string& getDoorSe() const { return doorSe; }
    void setDoorSe(std::u16string value) { doorSe = std::move(value); }
    const std::u16string& getBgs() const { return bgs; }
    void setBgs(std::u16string value) { bgs = std::move(value); }
    // Language 0 or 1; other values give the first language's name.
    const std::u16string& getName(int language) const { return names[language == 1 ? 1 : 0]; }
    void setName(int language, std::u16string value) { names[language == 1 ? 1 : 0] = std::move(value); }
    const Rect& getViewRect() const { return viewRect; }
    void setViewRect(int x, int y, int width, int height) { viewRect.set(x, y, width, height); }

protected:
    int enemyTableID = -1;
    int cellSize = 16;
    std::string path;
    std::u16string bgm;
    std::u16string footstep;
    std::u16string doorSe = u"door.wav";
    std::u16string bgs;
    std::u16string names[2];
    Rect viewRect{0, 0, 320, 240};
};
