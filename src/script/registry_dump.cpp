#include "script/registry_dump.h"

#include "script/bound_class.h"
#include "script/class_registry.h"

namespace {

// The arity column: the counts of an overload chain joined by ",", "any" for a script-level one.
std::string arityText(const BoundFunction& head) {
    std::string text;
    for (const BoundFunction* f = &head; f; f = f->next.get()) {
        if (!text.empty()) text += ',';
        const int n = f->arity();
        text += n < 0 ? std::string("any") : std::to_string(n);
    }
    return text;
}

std::string memberLine(const std::string& member, const BoundFunction& head) {
    std::string line = "  " + member + (head.isStatic ? " static " : " instance ") + arityText(head);
    if (head.hidden) line += " hidden";
    if (!head.typeName.empty()) line += " type=" + head.typeName;
    return line + '\n';
}

// Members of a class that is not bound through BoundClass: names and kinds only.
std::string unboundMembers(const ClassInterface& cls, const RegistrySnapshot::ClassEntry* old, size_t& count) {
    std::string out;
    if (old) return out;  // no heads to compare: a class that stayed shows nothing new
    for (const std::string& member : cls.getMemberNames(0)) {
        out += "  " + member + (cls.isStatic(member) ? " static any\n" : " instance any\n");
        ++count;
    }
    return out;
}

}  // namespace

RegistrySnapshot takeRegistrySnapshot() {
    RegistrySnapshot snapshot;
    for (const ClassInterface* cls : getScriptClasses()) {
        RegistrySnapshot::ClassEntry& entry = snapshot.classes[cls->getName()];
        entry.binding = cls;
        entry.members.clear();
        if (const auto* bound = dynamic_cast<const BoundClass*>(cls))
            bound->forEachMember(
                [&](const std::string& member, const BoundFunction& head) { entry.members[member] = &head; });
    }
    for (std::string& name : getGlobalFunctionNames()) {
        NativeFunction function = findGlobalFunction(name);
        snapshot.globals.emplace(std::move(name), function);
    }
    return snapshot;
}

std::string dumpRegistry(const RegistrySnapshot* since) {
    const RegistrySnapshot now = takeRegistrySnapshot();
    std::string out;
    size_t classCount = 0;
    size_t memberCount = 0;
    size_t globalCount = 0;
    for (const auto& [name, entry] : now.classes) {
        const RegistrySnapshot::ClassEntry* old = nullptr;
        if (since) {
            auto it = since->classes.find(name);
            if (it != since->classes.end() && it->second.binding == entry.binding) old = &it->second;
        }
        std::string body;
        if (const auto* bound = dynamic_cast<const BoundClass*>(entry.binding)) {
            bound->forEachMember([&](const std::string& member, const BoundFunction& head) {
                if (old) {
                    auto m = old->members.find(member);
                    if (m != old->members.end() && m->second == &head) return;
                }
                body += memberLine(member, head);
                ++memberCount;
            });
        } else {
            body = unboundMembers(*entry.binding, old, memberCount);
        }
        if (old && body.empty()) continue;
        out += "class " + name + '\n' + body;
        ++classCount;
    }
    for (const auto& [name, function] : now.globals) {
        if (since) {
            auto it = since->globals.find(name);
            if (it != since->globals.end() && it->second == function) continue;
        }
        out += "global " + name + '\n';
        ++globalCount;
    }
    out += "count classes=" + std::to_string(classCount) + " members=" + std::to_string(memberCount) +
           " globals=" + std::to_string(globalCount) + '\n';
    return out;
}
