/*
 * Copies the script registry into plain values, compares two such copies and prints one as text.
 * The collected dump owns its strings, so it can be kept while the registry changes and be passed
 * later to the comparison or the formatter. Collection and comparison keep the order they meet
 * entries in; sorting happens only when the text is made.
 */
#include "script/registry_listing.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "script/bound_class.h"
#include "script/class_registry.h"

namespace {

// Ties references to the five fields, so the key must not outlive its member. Equality needs all
// five to match: the same name with arity 2 instead of 1 is a different key.
auto memberKey(const RegistryDumpMember& m) { return std::tie(m.name, m.isStatic, m.arity, m.hidden, m.typeName); }

}  // namespace

RegistryDump dumpScriptRegistry() {
    RegistryDump dump;
    for (ClassInterface* cls : getScriptClasses()) {
        RegistryDumpClass entry{cls->getName(), {}};
        // A class of another kind still gets its entry, with an empty member list.
        if (auto* bound = dynamic_cast<BoundClass*>(cls)) {
            for (const std::string& name : bound->getAllMemberNames()) {
                // Overloads hang off the found function through next, so a chain of three gives
                // three members of the same name.
                for (const BoundFunction* f = bound->findFunction(name); f; f = f->next.get())
                    entry.members.push_back({name, f->isStatic, f->arity(), f->hidden, f->typeName});
            }
        }
        dump.classes.push_back(std::move(entry));
    }
    dump.globals = getGlobalFunctionNames();
    return dump;
}

// Looks one way: what only `before` holds is not reported, and swapping the arguments shows it.
// The map points into `before`, which outlives it.
RegistryDump registryDifference(const RegistryDump& before, const RegistryDump& after) {
    std::map<std::string, const RegistryDumpClass*> old;
    for (const RegistryDumpClass& cls : before.classes) old[cls.name] = &cls;
    RegistryDump difference;
    for (const RegistryDumpClass& cls : after.classes) {
        auto found = old.find(cls.name);
        if (found == old.end()) {
            difference.classes.push_back(cls);
            continue;
        }
        RegistryDumpClass changed{cls.name, {}};
        for (const RegistryDumpMember& member : cls.members) {
            const auto& members = found->second->members;
            const bool same = std::any_of(members.begin(), members.end(),
                                          [&](const RegistryDumpMember& m) { return memberKey(m) == memberKey(member); });
            if (!same) changed.members.push_back(member);
        }
        if (!changed.members.empty()) difference.classes.push_back(std::move(changed));
    }
    const std::set<std::string> oldGlobals(before.globals.begin(), before.globals.end());
    for (const std::string& name : after.globals)
        if (!oldGlobals.count(name)) difference.globals.push_back(name);
    return difference;
}

std::string formatRegistryDump(RegistryDump dump) {
    std::sort(dump.classes.begin(), dump.classes.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    std::sort(dump.globals.begin(), dump.globals.end());
    dump.globals.erase(std::unique(dump.globals.begin(), dump.globals.end()), dump.globals.end());
    std::string out;
    size_t members = 0;
    for (RegistryDumpClass& cls : dump.classes) {
        // Stable, so overloads sharing a name stay in the order they were collected.
        std::stable_sort(cls.members.begin(), cls.members.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        out += "class " + cls.name + "\n";
        for (const RegistryDumpMember& m : cls.members) {
            out += "  " + m.name + (m.isStatic ? " static " : " instance ") + (m.arity < 0 ? "any" : std::to_string(m.arity));
            if (m.hidden) out += " hidden";
            if (!m.typeName.empty()) out += " type=" + m.typeName;
            out += "\n";
        }
        members += cls.members.size();
    }
    for (const std::string& name : dump.globals) out += "global " + name + "\n";
    // The globals were made unique above, so their count is of distinct names.
    out += "count classes=" + std::to_string(dump.classes.size()) + " members=" + std::to_string(members) +
           " globals=" + std::to_string(dump.globals.size()) + "\n";
    return out;
}
