#pragma once
// What every class bound with SQClassDef shares beyond ClassInterface: its member adapters,
// whether an instance holds script values, and the upcasts of pointer parameters.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "script/class_interface.h"
#include "script/script_containers.h"

class Interpreter;

// One member adapter: reads its arguments from the interpreter, calls the bound function and
// pushes one result, or declines and changes nothing. Adapters of one name form a chain.
class BoundFunction {
public:
    BoundFunction() : serial(nextSerial()) {}
    BoundFunction(const BoundFunction&) = delete;
    BoundFunction& operator=(const BoundFunction&) = delete;
    virtual ~BoundFunction() = default;  // destroys `next` with it

    // True when this adapter accepted the arguments, ran and pushed its result.
    virtual bool call(Interpreter& vm, void* instance) = 0;
    // The fixed argument count of this adapter, or -1 when it reads its own arguments.
    virtual int arity() const { return -1; }

    std::string typeName;
    bool isStatic = false;
    bool hidden = false;
    std::unique_ptr<BoundFunction> next;
    // Unique for the program's run: a member registered again under its name is told from the
    // one it replaced even when both read alike.
    const std::uint64_t serial;

private:
    static std::uint64_t nextSerial() {
        static std::atomic<std::uint64_t> counter{0};
        return ++counter;
    }
};

class BoundClass : public ClassInterface {
public:
    using ClassInterface::ClassInterface;

    // Head of the overload chain of the member, or null.
    virtual BoundFunction* findFunction(std::string_view member) const = 0;
    // The script values an instance holds, or null when it holds none.
    virtual Object<OperandData>* scriptValues(void* instance) const = 0;
    // The instance as a pointer to the C++ type `type` (this class's own type or a declared
    // base), or null when it is neither.
    virtual void* castTo(void* instance, std::type_index type) const = 0;
    // The C++ type of this class's instances.
    virtual std::type_index instanceType() const = 0;
    // Visits every member with the head of its chain, hidden ones and `constructor` included,
    // in byte order of the names.
    virtual void forEachMember(const std::function<void(const std::string& member, const BoundFunction& head)>& visit) const = 0;
};
