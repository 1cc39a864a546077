#pragma once
// HeldFields: the fields of a record page whose stored value its control cannot show.
//
// When a page shows a record, a control that would read back something other than the stored
// value (an id no record has, a position past its list, a number outside the control's range,
// mask bits without a box, a text the control changes) marks that field held. A held field is
// stored unchanged until the author acts on its control; from then on the author's value is
// stored. For masks only the bits without a box are kept. The class uses no Qt: the page forms
// hold one each and the widget pages tell them which control the author acted on.
#include <cstdint>
#include <string>
#include <unordered_set>

namespace editor {

class HeldFields {
public:
    // Forgets every hold (a new record is being shown).
    void clear() { held.clear(); }
    void hold(int field) { held.insert(field); }
    // The author acted on the field's control: its value is the author's from now on.
    void release(int field) { held.erase(field); }
    bool isHeld(int field) const { return held.count(field) != 0; }
    bool empty() const { return held.empty(); }

    // Marks the field held when what the control shows differs from what is stored.
    template <class T>
    void holdIfDiffers(int field, const T& stored, const T& shown) {
        if (!(stored == shown)) hold(field);
    }

    // The value to store: the stored one while the field is held, else the control's.
    template <class T>
    T pick(int field, const T& stored, const T& shown) const {
        return isHeld(field) ? stored : shown;
    }

    // A mask under a check list whose boxes cover `boxes`: the bits without a box always keep
    // their stored state; the boxed bits are the control's unless the field is held.
    uint32_t pickMask(int field, uint32_t stored, uint32_t checked, uint32_t boxes) const {
        if (isHeld(field)) return stored;
        return mergeMask(stored, checked, boxes);
    }
    static uint32_t mergeMask(uint32_t stored, uint32_t checked, uint32_t boxes) {
        return (stored & ~boxes) | (checked & boxes);
    }

private:
    std::unordered_set<int> held;
};

// The refusal shown when a picked record's id does not fit the field that would store it:
// the string-table text of "Id does not fit" with the record's name, its id and the range.
std::u16string idDoesNotFitText(const std::u16string& name, int id, int minimum, int maximum);

// True when id lies in [minimum, maximum]; otherwise shows the refusal (caption "Quarnix",
// topmost, through the platform notifier) and answers false.
bool acceptIdOrRefuse(const std::u16string& name, int id, int minimum, int maximum);

}  // namespace editor
