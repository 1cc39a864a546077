#pragma once
// The face of a class that scripts can name: what the compiler checks and what the machine
// calls. Bound program classes implement it; the registry below holds them.
#include <string>
#include <string_view>
#include <vector>

class Interpreter;
struct OperandData;

class ClassInterface {
public:
    // Decides equality of two distinct instances of a class.
    class Comparator {
    public:
        virtual bool compare(const void* a, const void* b) const = 0;
        virtual ~Comparator() = default;
    };

    explicit ClassInterface(std::string name) : name(std::move(name)) {}
    ClassInterface(const ClassInterface&) = delete;
    ClassInterface& operator=(const ClassInterface&) = delete;
    virtual ~ClassInterface() = default;

    const std::string& getName() const { return name; }
    void setComparator(Comparator* value) { comparator = value; }

    // Description of the class; by default its name.
    virtual std::u16string toString() const;
    // Text of one instance; by default the class description.
    virtual std::u16string toString(const void* instance) const;
    // Same pointer, or the comparator's answer for two distinct non-null instances.
    virtual bool equals(const void* a, const void* b) const;
    // kind 0 all members, 1 static ones, 2 instance ones.
    virtual std::vector<std::string> getMemberNames(int kind) const = 0;
    virtual bool isStatic(std::string_view member) const = 0;
    virtual bool hasMember(std::string_view member) const = 0;
    virtual bool call(Interpreter& vm, std::string_view member, OperandData& receiver) = 0;
    virtual void* construct(Interpreter& vm) = 0;
    virtual void destroy(void* instance) = 0;
    // Whether an instance of this class may stand where `other` is expected.
    virtual bool isKindOf(const ClassInterface* other) const { return other == this; }

protected:
    Comparator* comparator = nullptr;
    std::string name;
};
