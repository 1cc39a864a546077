/*
 * Lists the classes, members and global functions registered for scripts, and reports what was
 * added or changed since an earlier state. dumpScriptRegistry takes the listing;
 * registryDifference compares two listings, and formatRegistryDump turns one into text.
 * dumpRegistry does the whole way in one call, against an optional snapshot, and judges by the
 * identity of bindings rather than by signatures. Both text forms sort by name first, so their
 * output does not depend on the order in which names were registered.
 */
#include "script/registry_dump.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "script/bound_class.h"

namespace {

auto memberKey(const RegistryDumpMember& m) {
    // Ties references, so a key is good only while its member lives. The serial is part of it:
    // equal signatures with different serials count as different members.
    return std::tie(m.name, m.isStatic, m.arity, m.hidden, m.typeName, m.serial);
}

void sortByName(RegistryDump& dump) {
    // The sorts must be stable: overloads of a chain keep their order, and of two globals with one
    // name the later registration stays last, which the loop below relies on.
    const auto byName = [](const auto& a, const auto& b) { return a.name < b.name; };
    std::stable_sort(dump.classes.begin(), dump.classes.end(), byName);
    for (RegistryDumpClass& cls : dump.classes) std::stable_sort(cls.members.begin(), cls.members.end(), byName);
    std::stable_sort(dump.globals.begin(), dump.globals.end(), byName);
    // A later registration of a global name replaces the earlier one.
    std::vector<RegistryDumpGlobal> unique;
    for (RegistryDumpGlobal& global : dump.globals) {
        if (!unique.empty() && unique.back().name == global.name)
            unique.back() = std::move(global);
        else
            unique.push_back(std::move(global));
    }
    dump.globals = std::move(unique);
}

std::string countLine(size_t classes, size_t members, size_t globals) {
    return "count classes=" + std::to_string(classes) + " members=" + std::to_string(members) +
           " globals=" + std::to_string(globals) + '\n';
}

std::string memberFlags(const RegistryDumpMember& m) {
    std::string text;
    if (m.hidden) text += " hidden";
    if (!m.typeName.empty()) text += " type=" + m.typeName;
    return text;
}

// A negative arity stands for a member whose parameter count is not known.
std::string arityText(int arity) { return arity < 0 ? std::string("any") : std::to_string(arity); }

}  // namespace

RegistryDump dumpScriptRegistry() {
    RegistryDump dump;
    for (const ClassInterface* cls : getScriptClasses()) {
        // The reference holds only until the next emplace_back, so it is used within this
        // iteration alone.
        RegistryDumpClass& entry = dump.classes.emplace_back(RegistryDumpClass{cls->getName(), {}, cls});
        if (const auto* bound = dynamic_cast<const BoundClass*>(cls)) {
            bound->forEachMember([&](const std::string& member, const BoundFunction& head) {
                // Follows the overload chain through next. Each overload becomes its own entry,
                // and all carry the same head pointer, by which dumpRegistry groups them again.
                for (const BoundFunction* f = &head; f; f = f->next.get())
                    entry.members.push_back({member, f->isStatic, f->arity(), f->hidden, f->typeName, &head, f->serial});
            });
        } else {
            // A class bound otherwise: names and kinds only.
            for (const std::string& member : cls->getMemberNames(0))
                entry.members.push_back({member, cls->isStatic(member), -1, false, {}, nullptr});
        }
    }
    for (std::string& name : getGlobalFunctionNames()) {
        // Looked up before the name is moved into the entry.
        NativeFunction function = findGlobalFunction(name);
        dump.globals.push_back({std::move(name), function});
    }
    return dump;
}

// Reports what `after` adds or changes, in the order of `after`; whatever exists only in `before`
// does not appear.
RegistryDump registryDifference(const RegistryDump& before, const RegistryDump& after) {
    std::map<std::string, const RegistryDumpClass*> old;
    // Points into `before`, which must outlive the map; if a class name occurs twice, the last one
    // counts.
    for (const RegistryDumpClass& cls : before.classes) old[cls.name] = &cls;
    RegistryDump difference;
    for (const RegistryDumpClass& cls : after.classes) {
        auto found = old.find(cls.name);
        if (found == old.end()) {
            // A new class goes in whole, even without members.
            difference.classes.push_back(cls);
            continue;
        }
        RegistryDumpClass changed{cls.name, {}, cls.binding};
        for (const RegistryDumpMember& member : cls.members) {
            const auto& members = found->second->members;
            // A member is the same only if the full key matches, so a changed arity puts the new
            // form into the result.
            const bool same = std::any_of(members.begin(), members.end(),
                                          [&](const RegistryDumpMember& m) { return memberKey(m) == memberKey(member); });
            if (!same) changed.members.push_back(member);
        }
        if (!changed.members.empty()) difference.classes.push_back(std::move(changed));
    }
    std::set<std::string> oldGlobals;
    for (const RegistryDumpGlobal& global : before.globals) oldGlobals.insert(global.name);
    // Globals are compared by name alone here, while dumpRegistry also compares the function.
    for (const RegistryDumpGlobal& global : after.globals)
        if (!oldGlobals.count(global.name)) difference.globals.push_back(global);
    return difference;
}

// Takes the dump by value because it sorts it. Writes one line per overload, and the member total
// counts overloads too.
std::string formatRegistryDump(RegistryDump dump) {
    sortByName(dump);
    std::string out;
    size_t members = 0;
    for (const RegistryDumpClass& cls : dump.classes) {
        out += "class " + cls.name + "\n";
        for (const RegistryDumpMember& m : cls.members)
            out += "  " + m.name + (m.isStatic ? " static " : " instance ") + arityText(m.arity) + memberFlags(m) + "\n";
        members += cls.members.size();
    }
    for (const RegistryDumpGlobal& global : dump.globals) out += "global " + global.name + "\n";
    return out + countLine(dump.classes.size(), members, dump.globals.size());
}

// Without a snapshot everything is listed. With one, a class counts as known only if name and
// binding both match, so a class bound anew under its old name is printed in full.
std::string dumpRegistry(const RegistrySnapshot* since) {
    RegistryDump now = dumpScriptRegistry();
    sortByName(now);
    std::string out;
    size_t classCount = 0;
    size_t memberCount = 0;
    size_t globalCount = 0;
    for (const RegistryDumpClass& cls : now.classes) {
        const RegistryDumpClass* old = nullptr;
        if (since)
            for (const RegistryDumpClass& candidate : since->classes)
                if (candidate.name == cls.name && candidate.binding == cls.binding) old = &candidate;
        std::string body;
        for (size_t i = 0; i < cls.members.size();) {
            // One line per chain: its head's flags, the counts of every overload.
            const RegistryDumpMember& head = cls.members[i];
            std::string arities;
            size_t end = i;
            // The sort has put equal names side by side; the head pointer separates chains that
            // share a name. Arities 1, 2 and -1 come out as "1,2,any".
            for (; end < cls.members.size() && cls.members[end].name == head.name && cls.members[end].head == head.head; ++end)
                arities += (end > i ? "," : "") + arityText(cls.members[end].arity);
            // A chain is kept when its head is the same object as before; its further overloads
            // are not compared. Members without a head are matched by name only.
            const bool kept = old && std::any_of(old->members.begin(), old->members.end(), [&](const RegistryDumpMember& m) {
                                  return m.name == head.name && (head.head ? m.head == head.head : true);
                              });
            // Must move on before the continue, or a kept chain would be examined forever.
            i = end;
            if (kept) continue;
            body += "  " + head.name + (head.isStatic ? " static " : " instance ") + arities + memberFlags(head) + '\n';
            // Counts chains, not overloads, so this total can be lower than the one
            // formatRegistryDump gives.
            ++memberCount;
        }
        // Leaves out a known class with nothing new; a new class without members still gets its
        // line.
        if (old && body.empty()) continue;
        out += "class " + cls.name + '\n' + body;
        ++classCount;
    }
    for (const RegistryDumpGlobal& global : now.globals) {
        // A name now bound to another function is listed again.
        if (since && std::any_of(since->globals.begin(), since->globals.end(), [&](const RegistryDumpGlobal& g) {
                return g.name == global.name && g.function == global.function;
            }))
            continue;
        out += "global " + global.name + '\n';
        ++globalCount;
    }
    return out + countLine(classCount, memberCount, globalCount);
}
