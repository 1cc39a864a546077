#pragma once
// The object heap of one script state: the records of the objects a program made (destroyed
// with their instance when collected) and of the host instances handed to it (only the record
// is freed), with the mark-and-sweep collector over them. The roots come from the machine.
#include <cstddef>
#include <vector>

#include "script/operand_data.h"

class ClassInterface;

class ObjectHeap {
public:
    static constexpr size_t kInitialThreshold = 1000;
    static constexpr size_t kDefaultLimit = 4000000;

    ObjectHeap() = default;
    ObjectHeap(const ObjectHeap&) = delete;
    ObjectHeap& operator=(const ObjectHeap&) = delete;
    ~ObjectHeap() { destroyAll(); }

    // A new record of a program object (the heap owns the instance from now on; on failure it
    // is destroyed and the exception passed on) / of a host instance.
    ObjectRecord* addObject(ClassInterface* cls, void* instance, Object<OperandData>* values);
    ObjectRecord* addHostRecord(ClassInterface* cls, void* instance, Object<OperandData>* values);

    // Whether a collection is due before the next host record / after the newest object.
    bool collectionDue() const { return objects.size() + hostRecords.size() >= threshold; }
    bool collectionDueAfterObject() const { return objects.size() - 1 >= threshold || overLimit(); }
    // Marks everything reachable from the roots `markRoots` hands to its visitor, then frees
    // the rest (destroying program instances) and raises the threshold to twice what is left.
    template <class MarkRoots>
    void collect(MarkRoots&& markRoots) {
        Marker marker;
        markRoots([&marker](const OperandData& value) { marker.mark(value); });
        marker.finish();
        sweep();
    }
    // Frees every record; the threshold starts over.
    void destroyAll();

    size_t objectCount() const { return objects.size(); }
    size_t hostRecordCount() const { return hostRecords.size(); }
    size_t getThreshold() const { return threshold; }
    // The heap cap: live program objects after a collection.
    size_t getLimit() const { return limit; }
    void setLimit(size_t count) { limit = count; }
    bool overLimit() const { return objects.size() > limit; }

private:
    // Marks values and, without recursion, everything their containers hold.
    class Marker {
    public:
        void mark(const OperandData& value);
        void finish();

    private:
        static void visit(const OperandData& value, void* marker);
        std::vector<Object<OperandData>*> work;
    };
    void sweep();
    // Appends a new record; on failure frees it (and an owned instance) and passes it on.
    static ObjectRecord* append(std::vector<ObjectRecord*>& list, ClassInterface* cls, void* instance,
                                Object<OperandData>* values, bool owned);

    std::vector<ObjectRecord*> objects;
    std::vector<ObjectRecord*> hostRecords;
    size_t threshold = kInitialThreshold;
    size_t limit = kDefaultLimit;
};
