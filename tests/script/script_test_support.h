#pragma once
// Helpers of the script tests: compiling to listing lines and a small fake class registry.
#include <map>
#include <string>
#include <vector>

#include "script/class_registry.h"
#include "script/compiler.h"
#include "script/listing.h"

// A registered class whose members are only names, each static or not.
class FakeClass : public ClassInterface {
public:
    FakeClass(std::string name, std::map<std::string, bool> members)
        : ClassInterface(std::move(name)), members(std::move(members)) {}
    std::vector<std::string> getMemberNames(int) const override { return {}; }
    bool isStatic(std::string_view member) const override {
        auto it = members.find(std::string(member));
        return it != members.end() && it->second;
    }
    bool hasMember(std::string_view member) const override { return members.count(std::string(member)) > 0; }
    bool call(Interpreter&, std::string_view, OperandData&) override { return false; }
    void* construct(Interpreter&) override { return nullptr; }
    void destroy(void*) override {}

private:
    std::map<std::string, bool> members;
};

inline int fakeNative(Interpreter&) { return 0; }

// Installs the fake registry for one test: "System" (static wait), "C" (static m, instance
// inst), "Foo" (instance f), "String" (instance length), "Number", and the native "g".
class FakeRegistry {
public:
    FakeRegistry() {
        clearScriptRegistries();
        for (FakeClass* c : {&system, &c_, &foo, &string, &number}) registerScriptClass(c);
        registerGlobalFunction(fakeNative, "g");
    }
    ~FakeRegistry() { clearScriptRegistries(); }

    FakeClass system{"System", {{"wait", true}}};
    FakeClass c_{"C", {{"m", true}, {"inst", false}}};
    FakeClass foo{"Foo", {{"f", false}}};
    FakeClass string{"String", {{"length", false}}};
    FakeClass number{"Number", {}};
};

// The listing without its first two lines (the "_ret" prologue) and the final HALT, each line
// without its index.
inline std::vector<std::string> bodyOf(const Compiler& compiler) {
    std::vector<std::string> lines;
    std::string listing = formatListing(compiler);
    size_t start = 0;
    while (start < listing.size()) {
        const size_t end = listing.find('\n', start);
        const std::string line = listing.substr(start, end - start);
        lines.push_back(line.substr(line.find(' ') + 1));
        start = end + 1;
    }
    if (lines.size() >= 3) lines = std::vector<std::string>(lines.begin() + 2, lines.end() - 1);
    return lines;
}

inline std::vector<std::string> compileBody(const std::u16string& text) {
    Compiler compiler;
    compiler.compile(text);
    return bodyOf(compiler);
}

// The report of a failed compile, or "" when it compiled.
inline std::string compileReport(const std::u16string& text) {
    Compiler compiler;
    try {
        compiler.compile(text);
    } catch (const CompileException& e) {
        return e.reportUtf8();
    }
    return "";
}
