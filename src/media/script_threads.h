#pragma once
// The game's script threads. Every game script runs on a thread of its own (a Script) and
// takes turns with the main thread: startScript runs a new script until it first waits, and
// the waiting scripts sit in ScriptThreadList, whose step gives the newest of them one turn per
// frame. A script waits through Thread::suspend (the script library's waits).
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "script/interpreter.h"
#include "script/operand_data.h"

class Image;

// What a game script registers while it runs: the images it draws over its window (drawing
// order, at most one entry per image; the list shares ownership, so a listed picture lives while
// it is listed) and its event listeners by event name (registration order). Natives reach it
// through the interpreter they receive.
class ScriptRegistries : public InterpreterHostExtension {
public:
    std::vector<std::shared_ptr<Image>> displayList;
    std::map<std::u16string, std::vector<OperandData>> listenerMap;

    // The registries of the interpreter (or of its running body); null for an interpreter
    // that is not a game Script.
    static ScriptRegistries* of(const Interpreter& vm);
};

class Script : public Interpreter {
public:
    Script();
    ~Script() override;

    // Empties both registries, then resets the interpreter.
    void resetStack() override;

    std::vector<std::shared_ptr<Image>>& getDisplayList() { return registries->displayList; }
    std::map<std::u16string, std::vector<OperandData>>& getListenerMap() { return registries->listenerMap; }

private:
    std::shared_ptr<ScriptRegistries> registries;
};

class Graphics;
// Draws the script's display list onto g in list order, each picture at its own position,
// scale, opacity and colour key.
void drawDisplayList(Script& script, Graphics& g);

// Compiles a composed script text (with "Scripts/Global.txt" when present, in the script
// library's project folder) and runs it on its own thread until it first waits: then it is
// appended to ScriptThreadList and returned. A script that ends without waiting gives null; so
// does a compile error, whose report is shown with showMessage. Called on a thread other than
// the main one, the call is carried out on the main thread.
std::shared_ptr<Script> startScript(const std::u16string& text);

// The scripts waiting for the next frame, oldest first.
class ScriptThreadList {
public:
    static ScriptThreadList& getInstance();

    ScriptThreadList() = default;
    ScriptThreadList(const ScriptThreadList&) = delete;
    ScriptThreadList& operator=(const ScriptThreadList&) = delete;
    // Stops what is left.
    ~ScriptThreadList();

    // The frame's turn: resumes the newest script and waits until it waits again (the walk ends)
    // or ends (it is removed and the next older one gets its turn). True when scripts remain;
    // true at once when a step is already running further up the stack.
    bool step();
    // Removes the entry at index (0 = oldest); later entries move down.
    void erase(size_t index);
    // Stops every listed script; the entries are removed unless a step is running (the step
    // removes them as it finds them ended).
    void stopAll();
    // Appends a waiting script (startScript does).
    void append(std::shared_ptr<Script> script);

    size_t getCount() const { return threads.size(); }
    bool isEmpty() const { return threads.empty(); }
    const std::shared_ptr<Script>& getAt(size_t index) const { return threads.at(index); }
    bool isBusy() const { return busy; }

private:
    bool busy = false;
    std::vector<std::shared_ptr<Script>> threads;
};
