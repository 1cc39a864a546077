/*
 * Turns a script call into a typed C++ call. The add functions wrap a C++ function in an adapter
 * and file it under a member name; invoke() looks the name up and offers the call to the adapters
 * of its chain until one returns true. FuncTemplate converts arguments through Arg and results
 * through pushResult, while the VM adapters hand the interpreter itself to the function. An
 * adapter that declines does so before its function runs and before anything is pushed, so the
 * next one meets the same stack. Base links let castTo() carry an instance pointer from T to its
 * base classes.
 */
#pragma once
// SQClassDef<T>: binds a program type T to scripts. Each member is an adapter that converts
// the script arguments to the function's parameter types, calls it and pushes its result.
// Overloads are chosen by argument count alone: the first adapter of the chain whose count
// matches runs.
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "foundation/text_conversion.h"
#include "script/bound_class.h"
#include "script/class_registry.h"
#include "script/interpreter.h"

// How the binding makes and frees instances of T; a type with its own allocation specialises it.
template <class T>
struct ScriptInstanceTraits {
    // construct() obtains the instance here and hands it to destroy() when the script constructor
    // throws, so a specialisation has to supply both halves and they must match in how they
    // allocate and free.
    static T* create() { return new T(); }
    static void destroy(T* instance) { delete instance; }
};

// SCString is obtained from make() and given back through release(), so the new and delete of the
// general template must not be used on it.
template <>
struct ScriptInstanceTraits<SCString> {
    static SCString* create() { return SCString::make(std::u16string_view()); }
    static void destroy(SCString* instance) { instance->release(); }
};

namespace script_binding {

// Casting a double outside the range of uint32_t is undefined in C++, so the value is brought into
// 0..4294967295 first. fmod keeps the sign of its operand, hence the correction for negatives:
// -1.5 becomes -1, then 4294967295; 4294967298.7 becomes 4294967298, then 2.
inline uint32_t toUint32Modulo(double value) {
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    double reduced = std::fmod(whole, 4294967296.0);
    if (reduced < 0) reduced += 4294967296.0;
    return static_cast<uint32_t>(reduced);
}

// Argument conversion: value of the script to parameter type P. `ok` turns false when the
// value cannot stand for P (a pointer parameter given an object of another class).
template <class P, class = void>
struct Arg;

// char16_t and wchar_t are integral too; without their exclusion here this specialisation and the
// character one below would both match and be ambiguous.
template <class P>
struct Arg<P, std::enable_if_t<std::is_integral_v<P> && !std::is_same_v<P, bool> && !std::is_same_v<P, uint32_t> &&
                               !std::is_same_v<P, char16_t> && !std::is_same_v<P, wchar_t>>> {
    using Stored = P;
    static Stored get(const OperandData& v, bool&) {
        // Types wider than 32 bits take the 64-bit reading, because toInt() would lose the upper
        // half before the cast.
        if constexpr (sizeof(P) > 4) return static_cast<P>(v.toInt64());
        return static_cast<P>(v.toInt());
    }
};
// Unsigned 32-bit: truncated toward zero and reduced modulo 2^32; NaN and infinities give 0.
template <>
struct Arg<uint32_t> {
    using Stored = uint32_t;
    static uint32_t get(const OperandData& v, bool&) { return toUint32Modulo(v.toNumber()); }
};
template <class P>
struct Arg<P, std::enable_if_t<std::is_same_v<P, char16_t> || std::is_same_v<P, wchar_t>>> {
    using Stored = P;
    // Keeps the low 16 bits, so the result is one UTF-16 unit even where wchar_t is wider: 65601
    // (0x10041) gives 0x41, the letter A, and -1 gives 0xFFFF.
    static Stored get(const OperandData& v, bool&) {
        return static_cast<P>(static_cast<uint32_t>(v.toInt()) & 0xFFFF);
    }
};
template <class P>
struct Arg<P, std::enable_if_t<std::is_floating_point_v<P>>> {
    using Stored = P;
    static Stored get(const OperandData& v, bool&) { return static_cast<P>(v.toNumber()); }
};
template <>
struct Arg<bool> {
    using Stored = bool;
    // The test is numeric, whatever the type of the script value; NaN is unequal to 0 and
    // therefore counts as true.
    static bool get(const OperandData& v, bool&) { return v.toNumber() != 0.0; }
};
template <>
struct Arg<std::u16string> {
    using Stored = std::u16string;
    static Stored get(const OperandData& v, bool&) { return v.toString(); }
};
// Stored is an owning string although the parameter is a view: toString() yields a temporary, and
// the view must point at text that lives until the call has returned.
template <>
struct Arg<std::u16string_view> {
    using Stored = std::u16string;
    static Stored get(const OperandData& v, bool&) { return v.toString(); }
};
template <>
struct Arg<std::string> {
    using Stored = std::string;
    static Stored get(const OperandData& v, bool&) { return toMultiByte(v.toString()); }
};
template <>
struct Arg<OperandData> {
    using Stored = OperandData;
    static Stored get(const OperandData& v, bool&) { return v; }
};
// Pointer parameters separate "no object" from "wrong object". The first gives a null pointer and
// leaves ok alone, so the function still runs and must cope with null; the second clears ok and
// the adapter declines the call.
template <class U>
struct Arg<U*> {
    using Stored = U*;
    static Stored get(const OperandData& v, bool& ok) {
        // Numbers and other values that are neither object nor string arrive as null, not as a
        // mismatch.
        if (!v.isObject() && v.type != VM_STRING) return nullptr;
        void* instance = v.getInstance();
        if (!instance) return nullptr;
        // A string value carries its text directly, so for an SCString parameter it is passed on
        // without asking for a class.
        if constexpr (std::is_same_v<std::remove_cv_t<U>, SCString>) {
            if (v.type == VM_STRING) return const_cast<U*>(v.getText());
        }
        // Only a BoundClass knows how to convert its instances. For any other class definition the
        // cast stays null, which counts as a mismatch.
        auto* bound = dynamic_cast<BoundClass*>(v.getClassDef());
        void* cast = bound ? bound->castTo(instance, std::type_index(typeid(std::remove_cv_t<U>))) : nullptr;
        if (!cast) ok = false;
        return static_cast<U*>(cast);
    }
};

// Strips reference and const before choosing the conversion, so a parameter of type const
// std::u16string& uses Arg<std::u16string>.
template <class P>
using ArgOf = Arg<std::remove_cv_t<std::remove_reference_t<P>>>;

// Result conversion: pushes the value of R.
template <class R>
void pushResult(Interpreter& vm, R&& result) {
    using D = std::remove_cv_t<std::remove_reference_t<R>>;
    // bool has to be tested before the integral branch, since it is an integral type as well and
    // would otherwise be pushed as a number.
    if constexpr (std::is_same_v<D, bool>) {
        vm.push(OperandData::boolean(result));
    } else if constexpr (std::is_integral_v<D>) {
        vm.pushInt(static_cast<int32_t>(result));
    } else if constexpr (std::is_floating_point_v<D>) {
        vm.push(OperandData(static_cast<double>(result)));
    } else if constexpr (std::is_same_v<D, std::u16string>) {
        vm.push(OperandData(std::u16string_view(result)));
    } else if constexpr (std::is_same_v<D, std::string>) {
        vm.push(OperandData::fromUtf8(result));
    } else if constexpr (std::is_same_v<D, OperandData>) {
        OperandData copy = result;
        vm.push(copy);
    } else {
        // The condition depends on D, so it fails only when this branch is instantiated for an
        // unsupported type, not whenever the header is compiled.
        static_assert(sizeof(D) == 0, "no script form for this result type");
    }
}

// Splits a function pointer type into result and parameter list. Const member functions need their
// own form because const is part of the pointer's type.
template <class F>
struct Signature;
template <class R, class... A>
struct Signature<R (*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...)> {
    using Result = R;
    using Args = std::tuple<A...>;
};
template <class R, class C, class... A>
struct Signature<R (C::*)(A...) const> {
    using Result = R;
    using Args = std::tuple<A...>;
};

}  // namespace script_binding

template <class T>
class SQClassDef : public BoundClass {
public:
    using funcT = BoundFunction;

    // Named entries printed by the description: name, then two texts.
    struct Acceser {
        std::string first;
        std::string second;
    };

    // Adapter of a plain function (static) or a member function of T (member), with any
    // number of parameters. `VoidResult` pushes int 1 whatever the function returns.
    template <class F, bool IsMember, bool VoidResult>
    class FuncTemplate : public funcT {
    public:
        explicit FuncTemplate(F function) : function(function) {}
        int arity() const override {
            return static_cast<int>(std::tuple_size_v<typename script_binding::Signature<F>::Args>);
        }
        bool call(Interpreter& vm, void* instance) override {
            using Args = typename script_binding::Signature<F>::Args;
            constexpr size_t n = std::tuple_size_v<Args>;
            // The count must match exactly; there are no default arguments. A function of two
            // parameters declines a call with one or three, and the next adapter of the chain is
            // tried.
            if (vm.getTop() != static_cast<int32_t>(n)) return false;
            if constexpr (IsMember) {
                // A member function called without an instance, for example through the class
                // itself, is declined instead of running on a null pointer.
                if (!instance) return false;
            }
            return invoke(vm, instance, std::make_index_sequence<n>{});
        }

    private:
        template <size_t... I>
        bool invoke(Interpreter& vm, void* instance, std::index_sequence<I...>) {
            using Args = typename script_binding::Signature<F>::Args;
            using Result = typename script_binding::Signature<F>::Result;
            bool ok = true;
            // Brace initialisation evaluates the conversions from left to right, so arguments are
            // read in script order. All of them are converted even after one has cleared ok; the
            // function itself is then not called.
            std::tuple<typename script_binding::ArgOf<std::tuple_element_t<I, Args>>::Stored...> values{
                script_binding::ArgOf<std::tuple_element_t<I, Args>>::get(vm.argument(static_cast<int32_t>(I)),
                                                                           ok)...};
            if (!ok) return false;
            if constexpr (std::is_void_v<Result> || VoidResult) {
                // The stored values are passed as lvalues of the tuple. A parameter taken by
                // non-const reference therefore binds to this temporary storage, and changes made
                // to it do not reach the script's variable.
                if constexpr (IsMember)
                    std::invoke(function, static_cast<T*>(instance), std::get<I>(values)...);
                else
                    std::invoke(function, std::get<I>(values)...);
                // A successful call leaves a result on the stack even for void functions;
                // construct() relies on that when it pops one value after the constructor.
                vm.pushInt(1);
            } else if constexpr (IsMember) {
                script_binding::pushResult(vm, std::invoke(function, static_cast<T*>(instance), std::get<I>(values)...));
            } else {
                (void)instance;
                script_binding::pushResult(vm, std::invoke(function, std::get<I>(values)...));
            }
            return true;
        }
        F function;
    };

    // A member taking the interpreter: reads its own arguments; the int it returns is pushed
    // unless it pushed a result itself. With a fixed argument count (`fixedArity` 0 or more) it
    // declines any other count, as an adapter of that many parameters does.
    class VMFuncTemplate : public funcT {
    public:
        explicit VMFuncTemplate(int (T::*function)(Interpreter&), int fixedArity = -1)
            : function(function), fixedArity(fixedArity) {}
        // -1 stands for any number of arguments.
        int arity() const override { return fixedArity; }
        bool call(Interpreter& vm, void* instance) override {
            if (!instance) return false;
            if (fixedArity >= 0 && vm.getTop() != fixedArity) return false;
            // Resets the slot so the function does not see the value an earlier call left there.
            vm.setReturnValue(OperandData(0));
            const int32_t before = vm.getStackTop();
            const int r = (static_cast<T*>(instance)->*function)(vm);
            // An unchanged stack height is the sign that the function pushed nothing. A function
            // that pushes its own result has its int ignored.
            if (vm.getStackTop() == before) vm.pushInt(r);
            return true;
        }

    private:
        int (T::*function)(Interpreter&);
        int fixedArity;
    };

    // The same for a plain function that receives the instance.
    class VMFreeFuncTemplate : public funcT {
    public:
        explicit VMFreeFuncTemplate(int (*function)(T&, Interpreter&)) : function(function) {}
        // No argument count is checked here, so this adapter accepts every call that has an
        // instance, and an overload chained behind it would be reached only without one.
        bool call(Interpreter& vm, void* instance) override {
            if (!instance) return false;
            vm.setReturnValue(OperandData(0));
            const int32_t before = vm.getStackTop();
            const int r = function(*static_cast<T*>(instance), vm);
            if (vm.getStackTop() == before) vm.pushInt(r);
            return true;
        }

    private:
        int (*function)(T&, Interpreter&);
    };

    // A static taking the interpreter; the return-value slot is pushed unless it pushed. With a
    // fixed argument count (`fixedArity` 0 or more) it declines any other count.
    class VMStaticFuncTemplate : public funcT {
    public:
        explicit VMStaticFuncTemplate(int (*function)(Interpreter&), int fixedArity = -1)
            : function(function), fixedArity(fixedArity) {}
        int arity() const override { return fixedArity; }
        // The instance is ignored and the function's int is dropped; a result reaches the script
        // either by being pushed or through the return-value slot.
        bool call(Interpreter& vm, void*) override {
            if (fixedArity >= 0 && vm.getTop() != fixedArity) return false;
            const int32_t before = vm.getStackTop();
            function(vm);
            if (vm.getStackTop() == before) vm.push(vm.getReturnValue());
            return true;
        }

    private:
        int (*function)(Interpreter&);
        int fixedArity;
    };

    explicit SQClassDef(std::string name) : BoundClass(std::move(name)) {}

    // Adds an overload (the chain keeps the first registration and the latest later one).
    // Member functions of T or of a base of T.
    template <class R, class C, class... A>
    void addMethod(R (C::*function)(A...), const std::string& member, bool hidden = false) {
        // invoke() casts the instance to T* before applying the pointer, which is valid only if
        // the member belongs to T or to one of its bases.
        static_assert(std::is_base_of_v<C, T>);
        addOverload(member, makeAdapter<R (C::*)(A...), true, false>(function, false, hidden));
    }
    template <class R, class C, class... A>
    void addMethod(R (C::*function)(A...) const, const std::string& member, bool hidden = false) {
        static_assert(std::is_base_of_v<C, T>);
        addOverload(member, makeAdapter<R (C::*)(A...) const, true, false>(function, false, hidden));
    }
    template <class R, class C, class... A>
    void addVoidMethod(R (C::*function)(A...), const std::string& member, bool hidden = false) {
        static_assert(std::is_base_of_v<C, T>);
        // Unlike addMethod, this replaces whatever was registered under the name, including its
        // overloads. The static and VM forms below do the same.
        replace(member, makeAdapter<R (C::*)(A...), true, true>(function, false, hidden));
    }
    template <class R, class... A>
    void addStaticMethod(R (*function)(A...), const std::string& member, bool hidden = false) {
        // Passing is_void_v as VoidResult makes only void functions push 1; any other result is
        // converted by pushResult.
        replace(member, makeAdapter<R (*)(A...), false, std::is_void_v<R>>(function, true, hidden));
    }
    // A static whose result is ignored (int 1 is pushed).
    template <class R, class... A>
    void addStaticVoidMethod(R (*function)(A...), const std::string& member, bool hidden = false) {
        replace(member, makeAdapter<R (*)(A...), false, true>(function, true, hidden));
    }
    void addVMMethod(int (T::*function)(Interpreter&), const std::string& member, int fixedArity = -1) {
        replace(member, std::make_unique<VMFuncTemplate>(function, fixedArity));
    }
    void addVMMethod(int (*function)(T&, Interpreter&), const std::string& member) {
        replace(member, std::make_unique<VMFreeFuncTemplate>(function));
    }
    void addVMStaticMethod(int (*function)(Interpreter&), const std::string& member, bool hidden = false,
                           int fixedArity = -1) {
        auto adapter = std::make_unique<VMStaticFuncTemplate>(function, fixedArity);
        adapter->isStatic = true;
        adapter->hidden = hidden;
        replace(member, std::move(adapter));
    }
    // A constant is a static function without parameters that runs on each access, so its value is
    // not fixed at registration. typeName is what toString() prints beside the name.
    template <class R>
    void addConstant(R (*function)(), const std::string& member, const std::string& typeName) {
        auto adapter = makeAdapter<R (*)(), false, false>(function, true, false);
        adapter->typeName = typeName;
        replace(member, std::move(adapter));
    }
    // Only toString() reads these entries; registering one does not make the member callable. A
    // second registration of the same entry overwrites the first.
    void addAccessor(const std::string& entry, std::string first, std::string second) {
        accessors[entry] = Acceser{std::move(first), std::move(second)};
    }
    // Declares that an instance of T is also a B, bound by `baseClass`: pointer parameters of
    // B's classes accept it, and isKindOf answers true for that class.
    template <class B>
    void addBase(BoundClass* baseClass) {
        static_assert(std::is_base_of_v<B, T>, "a base of T");
        // The conversion goes through T* because a base may lie at another address inside T, for
        // instance the second of two bases; reinterpreting the void* would then point at the wrong
        // part. The lambda captures nothing, so it converts to a plain function pointer.
        bases.push_back(Base{baseClass, [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); }});
    }

    // Prints one line per member, then one per accessor, each group in name order. Only the head
    // of an overload chain appears.
    std::u16string toString() const override {
        std::string out = name + "\r\n";
        for (const auto& [member, head] : functions) out += member + " " + head->typeName + "\r\n";
        for (const auto& [entry, accessor] : accessors)
            out += entry + " " + accessor.first + accessor.second + "\r\n";
        return toWide(out);
    }
    using ClassInterface::toString;

    // kind 0 lists all members, 1 the static ones, 2 the others; another value gives an empty
    // list. The constructor and hidden members are left out in every case.
    std::vector<std::string> getMemberNames(int kind) const override {
        std::vector<std::string> names;
        if (kind < 0 || kind > 2) return names;
        for (const auto& [member, head] : functions) {
            if (member == "constructor" || head->hidden) continue;
            // For kind 2, (kind == 1) is false and so equals isStatic exactly for the non-static
            // members.
            if (kind == 0 || (kind == 1) == head->isStatic) names.push_back(member);
        }
        return names;
    }
    // The first registration under a name decides for its whole chain.
    bool isStatic(std::string_view member) const override {
        const BoundFunction* head = findFunction(member);
        return head && head->isStatic;
    }
    bool hasMember(std::string_view member) const override { return findFunction(member) != nullptr; }
    bool call(Interpreter& vm, std::string_view member, OperandData& receiver) override {
        return invoke(vm, member, receiver.getInstance());
    }
    // False means that the name is unknown or that every adapter declined; nothing has been pushed
    // then. Exceptions from the called function pass through.
    bool invoke(Interpreter& vm, std::string_view member, void* instance) {
        for (BoundFunction* f = findFunction(member); f; f = f->next.get())
            if (f->call(vm, instance)) return true;
        return false;
    }
    // The new instance belongs to the caller, who returns it through destroy(). The constructor's
    // result is popped because the instance is the outcome. If no constructor overload takes the
    // arguments, nothing was pushed, nothing is popped, and the instance is returned as create()
    // made it.
    void* construct(Interpreter& vm) override {
        T* instance = ScriptInstanceTraits<T>::create();
        if (hasMember("constructor")) {
            try {
                if (invoke(vm, "constructor", instance)) vm.pop();
            } catch (...) {
                // Nobody else knows the instance yet, so it would leak if it were not freed before
                // the exception goes on.
                ScriptInstanceTraits<T>::destroy(instance);
                throw;
            }
        }
        return instance;
    }
    void destroy(void* instance) override {
        if (instance) ScriptInstanceTraits<T>::destroy(static_cast<T*>(instance));
    }
    // Follows the base links recursively, so indirect bases count as well. The question runs one
    // way: a base is not a kind of its derived class.
    bool isKindOf(const ClassInterface* other) const override {
        if (other == this) return true;
        for (const Base& base : bases)
            if (base.cls && base.cls->isKindOf(other)) return true;
        return false;
    }

    // Returns the head of the chain, still owned by the map. The pointer becomes invalid when the
    // member is registered again through replace(). The transparent comparator allows the lookup
    // without building a std::string.
    BoundFunction* findFunction(std::string_view member) const override {
        auto it = functions.find(member);
        return it == functions.end() ? nullptr : it->second.get();
    }
    // Gives the script value table of an instance whose type derives from Object<OperandData>, and
    // null for every other T, decided at compile time.
    Object<OperandData>* scriptValues(void* instance) const override {
        if constexpr (std::is_base_of_v<Object<OperandData>, T>)
            return static_cast<Object<OperandData>*>(static_cast<T*>(instance));
        else
            return nullptr;
    }
    void forEachMember(
        const std::function<void(const std::string& member, const BoundFunction& head)>& visit) const override {
        for (const auto& [member, head] : functions) visit(member, *head);
    }
    std::type_index instanceType() const override { return std::type_index(typeid(T)); }
    // instance must really point to a T, since void* carries no type to check. The search is depth
    // first in the order of addBase(), and null means that type is neither T nor a declared base.
    void* castTo(void* instance, std::type_index type) const override {
        if (!instance) return nullptr;
        if (type == std::type_index(typeid(T))) return instance;
        // Each step upcasts before it recurses, so the base's castTo() receives a pointer to its
        // own type, as it requires.
        for (const Base& base : bases)
            if (void* cast = base.cls ? base.cls->castTo(base.upcast(instance), type) : nullptr) return cast;
        return nullptr;
    }

private:
    struct Base {
        // Not owned; the base class definition must outlive this one. Null is tolerated and
        // skipped by the searches.
        BoundClass* cls;
        void* (*upcast)(void*);
    };

    template <class F, bool IsMember, bool VoidResult>
    static std::unique_ptr<funcT> makeAdapter(F function, bool isStaticMember, bool hidden) {
        auto adapter = std::make_unique<FuncTemplate<F, IsMember, VoidResult>>(function);
        adapter->isStatic = isStaticMember;
        adapter->hidden = hidden;
        return adapter;
    }
    // Assigning over an existing entry frees the old head together with the overloads behind it.
    void replace(const std::string& member, std::unique_ptr<funcT> adapter) {
        bumpScriptRegistryGeneration();
        functions.insert_or_assign(member, std::move(adapter));
    }
    void addOverload(const std::string& member, std::unique_ptr<funcT> adapter) {
        bumpScriptRegistryGeneration();
        auto it = functions.find(member);
        if (it == functions.end()) {
            functions.emplace(member, std::move(adapter));
            return;
        }
        // There is one place behind the head: registering A, B and C in turn leaves A followed by
        // C, and B is freed. Calls try A first.
        it->second->next = std::move(adapter);
    }

    // Heads of the overload chains by member name, each owning the adapters behind it. The sorted
    // order is the order in which members are listed.
    std::map<std::string, std::unique_ptr<funcT>, std::less<>> functions;
    std::map<std::string, Acceser, std::less<>> accessors;
    std::vector<Base> bases;
};
