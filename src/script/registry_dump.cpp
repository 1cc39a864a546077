#include "script/registry_dump.h"

#include <algorithm>

#include "script/bound_class.h"
#include "script/class_registry.h"

std::string dumpScriptRegistry() {
    std::vector<const ClassInterface*> classes(getScriptClasses().begin(), getScriptClasses().end());
    std::sort(classes.begin(), classes.end(),
              [](const ClassInterface* a, const ClassInterface* b) { return a->getName() < b->getName(); });
    std::string out;
    size_t members = 0;
    for (const ClassInterface* cls : classes) {
        out += "class " + cls->getName() + "\n";
        std::vector<std::string> names = cls->getMemberNames(0);
        std::sort(names.begin(), names.end());
        const auto* bound = dynamic_cast<const BoundClass*>(cls);
        for (const std::string& name : names) {
            ++members;
            out += "  " + name + (cls->isStatic(name) ? " static" : " instance") + " any";
            const BoundFunction* head = bound ? bound->findFunction(name) : nullptr;
            if (head && head->hidden) out += " hidden";
            if (head && !head->typeName.empty()) out += " type=" + head->typeName;
            out += "\n";
        }
    }
    const std::vector<std::string> globals = getGlobalFunctionNames();
    for (const std::string& name : globals) out += "global " + name + "\n";
    out += "count classes=" + std::to_string(classes.size()) + " members=" + std::to_string(members) +
           " globals=" + std::to_string(globals.size()) + "\n";
    return out;
}
