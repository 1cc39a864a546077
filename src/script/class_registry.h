#pragma once
// Process-wide registries the compiler consults: the bound classes and the native global
// functions. Both are filled at start-up, before the first compile, and only read afterwards,
// so they take no lock.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script/class_interface.h"

// Native global function: reads its arguments from the interpreter, answers an int.
using NativeFunction = int (*)(Interpreter& vm);

// Adds a class; a class whose name is already registered takes the old entry's place.
void registerScriptClass(ClassInterface* scriptClass);
// The class of exactly that name, or null.
ClassInterface* findScriptClass(std::string_view name);
// Its place in registration order, or -1.
int findScriptClassIndex(std::string_view name);
// Every class in registration order.
const std::vector<ClassInterface*>& getScriptClasses();

// The classes of the machine's own values (Array, Object, Dictionary), installed by the script
// library. The machine finds them by name also when the registry above holds another class of
// that name, and clearScriptRegistries keeps them.
void registerBuiltinClass(ClassInterface* builtinClass);
// The built-in class of that name, or null.
ClassInterface* findBuiltinClass(std::string_view name);

// Adds (or replaces) a native global function.
void registerGlobalFunction(NativeFunction function, std::string_view name);
// The native entry of that name, or null.
NativeFunction findGlobalFunction(std::string_view name);
// The names, sorted ascending.
std::vector<std::string> getGlobalFunctionNames();

// Empties both registries; for tests that install their own.
void clearScriptRegistries();

// A number that changes whenever a class, a member or a global function is registered, so that
// lookups cached by a running program can tell they are stale.
uint64_t getScriptRegistryGeneration();
void bumpScriptRegistryGeneration();
