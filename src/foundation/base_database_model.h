#pragma once
// Base of most database records: an id, an editor marker and a name in each of the two data
// languages, read from and written to the attributes of an element "data".
#include <cstdint>
#include <memory>
#include <string>

class Element;

class BaseDatabaseModel {
public:
    BaseDatabaseModel() = default;
    virtual ~BaseDatabaseModel() = default;

    // name for language 0, name2 for any other language.
    virtual std::u16string getName(int language) const { return language == 0 ? name : name2; }
    // A new element "data" (short empty tag): "id", "marker" unless -1, "name", "name2".
    // "name" always holds the first-language name, "name2" the second-language one.
    virtual std::unique_ptr<Element> toXmlElement() const;
    // Reads "id" and "marker" (default -1), "name" and "name2" (default empty).
    virtual void fromXmlElement(const Element& element);
    // Appends the text toXmlElement()->writeElement() would give, without building the
    // element; false (nothing appended) when this record has no such writer.
    virtual bool appendXmlText(std::u16string& out) const;

    int32_t getId() const { return id; }
    void setId(int32_t value) { id = value; }
    int32_t getMarker() const { return marker; }
    void setMarker(int32_t index) { marker = index; }
    void setName(std::u16string text) { name = std::move(text); }
    void setName2(std::u16string text) { name2 = std::move(text); }
    // The name in the current data language, and the other one.
    std::u16string getLocalizedName() const;
    std::u16string getOtherLanguageName() const;

protected:
    // The attributes of toXmlElement as text: ` id="..."` and so on, values escaped.
    void appendBaseAttributes(std::u16string& out) const;

    int32_t id = -1;
    int32_t marker = -1;
    std::u16string name;
    std::u16string name2;
};
