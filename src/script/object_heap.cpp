/*
 * Keeps the records of script objects and host instances in two lists and frees those that no root
 * reaches. A collection marks the roots, drains the marker's work list in finish, and then sweeps;
 * sweeping before finish would free values held only inside containers. The lists differ in
 * ownership: sweep and destroyAll destroy the instance of a program object through its class, but
 * never a host's instance.
 */
#include "script/object_heap.h"

#include <algorithm>

#include "script/class_interface.h"
#include "script/script_containers.h"

ObjectRecord* ObjectHeap::addObject(ClassInterface* cls, void* instance, Object<OperandData>* values) {
    return append(objects, cls, instance, values, true);
}

ObjectRecord* ObjectHeap::addHostRecord(ClassInterface* cls, void* instance, Object<OperandData>* values) {
    return append(hostRecords, cls, instance, values, false);
}

ObjectRecord* ObjectHeap::append(std::vector<ObjectRecord*>& list, ClassInterface* cls, void* instance,
                                 Object<OperandData>* values, bool owned) {
    auto* record = new ObjectRecord{cls, instance, values, false};
    try {
        list.push_back(record);
    } catch (...) {
        delete record;
        if (owned && cls) cls->destroy(instance);
        throw;
    }
    return record;
}

void ObjectHeap::destroyAll() {
    for (ObjectRecord* record : objects) {
        if (record->classDef) record->classDef->destroy(record->instance);
        delete record;
    }
    objects.clear();
    for (ObjectRecord* record : hostRecords) delete record;
    hostRecords.clear();
    threshold = kInitialThreshold;
}

void ObjectHeap::Marker::mark(const OperandData& value) {
    if (!value.isObject()) return;
    ObjectRecord* record = value.u.o;
    // Stopping at a marked record lets containers that hold each other terminate, and queues each
    // container once.
    if (record->marked) return;
    record->marked = true;
    if (record->values) work.push_back(record->values);
}

void ObjectHeap::Marker::visit(const OperandData& value, void* marker) { static_cast<Marker*>(marker)->mark(value); }

void ObjectHeap::Marker::finish() {
    while (!work.empty()) {
        Object<OperandData>* values = work.back();
        // The entry is taken off before the visit, because visiting calls mark, which may push
        // onto this same vector.
        work.pop_back();
        values->visitValues(visit, this);
    }
}

void ObjectHeap::sweep() {
    size_t kept = 0;
    for (ObjectRecord* record : objects) {
        if (record->marked) {
            // Survivors are unmarked here, so the next collection starts with clear marks.
            record->marked = false;
            // Survivors move down in place and keep their order: if B of A, B, C is unmarked, C
            // lands in slot 1 and the list shrinks to 2.
            objects[kept++] = record;
        } else {
            if (record->classDef) record->classDef->destroy(record->instance);
            delete record;
        }
    }
    objects.resize(kept);
    // A host record goes with the last value that names it; the instance stays the host's.
    kept = 0;
    for (ObjectRecord* record : hostRecords) {
        if (record->marked) {
            record->marked = false;
            hostRecords[kept++] = record;
        } else {
            delete record;
        }
    }
    hostRecords.resize(kept);
    // A sweep never lowers the threshold: from 1000, 600 survivors raise it to 1200, while 300
    // leave it at 1000.
    threshold = std::max(threshold, 2 * (objects.size() + hostRecords.size()));
}
