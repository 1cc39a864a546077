#include "game/script/script_engine.h"

#include <cstdio>
#include <string>

#include "foundation/string_table.h"
#include "foundation/text_conversion.h"
#include "game/script/jscript.h"
#include "game/script/script_audio.h"
#include "game/script/script_graphics.h"
#include "game/script/script_input.h"
#include "game/script/speech_output.h"
#include "game/windows/game_settings.h"
#include "game/windows/window_settings.h"
#include "script/script_containers.h"
#include "script/script_library.h"
#include "script/sq_class_def.h"

namespace game {
namespace {

struct TextAlignClass {
    static int left() { return TextAlignLeft; }
    static int right() { return TextAlignRight; }
    static int center() { return TextAlignCenter; }
};

struct DirectionClass {
    int value = 1;
    static int north() { return 1; }
    static int east() { return 2; }
    static int south() { return 4; }
    static int west() { return 8; }
};

// The event objects scripts may make with `new`: property maps of their own class.
struct EventClass : Object<OperandData> {
    static std::u16string enterFrame() { return u"enterFrame"; }
};
struct MouseEventClass : EventClass {
    static std::u16string click() { return u"click"; }
};
struct KeyboardEventClass : EventClass {
    static std::u16string keyDown() { return u"keyDown"; }
};

struct StringTableClass : StringTable {
    static std::u16string get(const std::u16string& key) { return StringTable::getInstance().get(key); }
    static void set(const std::u16string& key, const std::u16string& text) {
        StringTable::getInstance().set(key, text);
    }
};

struct GameSettingsClass : GameSettings {
    static void setResolution(int width, int height) { GameSettings::getInstance().setResolution(width, height); }
    static std::u16string getResolution() {
        const LayoutMetrics& metrics = layoutMetrics();
        char text[32];
        std::snprintf(text, sizeof text, "%dx%d", metrics.screenWidth, metrics.screenHeight);
        return toWide(text);
    }
};

struct RendererClass {
    static int getWidth() { return layoutMetrics().screenWidth; }
    static int getHeight() { return layoutMetrics().screenHeight; }
};

void registerSmallConstants() {
    static SQClassDef<TextAlignClass> textAlign("TextAlign");
    textAlign.addConstant(&TextAlignClass::left, "LEFT", "int");
    textAlign.addConstant(&TextAlignClass::right, "RIGHT", "int");
    textAlign.addConstant(&TextAlignClass::center, "CENTER", "int");
    registerScriptClass(&textAlign);
}

void registerDirectionClass() {
    static SQClassDef<DirectionClass> c("Direction");
    c.addConstant(&DirectionClass::north, "NORTH", "int");
    c.addConstant(&DirectionClass::east, "EAST", "int");
    c.addConstant(&DirectionClass::south, "SOUTH", "int");
    c.addConstant(&DirectionClass::west, "WEST", "int");
    registerScriptClass(&c);
}

void registerEventClasses() {
    static SQClassDef<EventClass> event("Event");
    event.addConstant(&EventClass::enterFrame, "ENTER_FRAME", "string");
    registerScriptClass(&event);
    static SQClassDef<MouseEventClass> mouse("MouseEvent");
    mouse.addConstant(&MouseEventClass::click, "CLICK", "string");
    registerScriptClass(&mouse);
    static SQClassDef<KeyboardEventClass> keyboard("KeyboardEvent");
    keyboard.addConstant(&KeyboardEventClass::keyDown, "KEY_DOWN", "string");
    registerScriptClass(&keyboard);
}

void registerStringTableClass() {
    static SQClassDef<StringTableClass> c("StringTable");
    c.addStaticMethod(&StringTableClass::get, "get");
    c.addStaticVoidMethod(&StringTableClass::set, "set");
    registerScriptClass(&c);
}

void registerGameSettingsClass() {
    static SQClassDef<GameSettingsClass> c("GameSettings");
    c.addStaticVoidMethod(&GameSettingsClass::setResolution, "setResolution");
    c.addStaticMethod(&GameSettingsClass::getResolution, "getResolution");
    registerScriptClass(&c);
}

void registerRendererClass() {
    static SQClassDef<RendererClass> c("Renderer");
    c.addVMStaticMethod(&ScriptEngine::removeChild, "removeObject");
    c.addVMStaticMethod(&ScriptEngine::addChild, "addObject");
    c.addStaticMethod(&RendererClass::getWidth, "getWidth");
    c.addStaticMethod(&RendererClass::getHeight, "getHeight");
    registerScriptClass(&c);
}

}  // namespace

void ScriptEngine::registerClasses() {
    initScriptLibrary();
    registerAudioClass();
    registerGraphicsClass();
    registerSmallConstants();
    registerImageClass();
    registerRectangleClass();
    registerDirectionClass();
    registerKeyClass();
    registerMouseClass();
    registerKeyboardClass();
    registerJScriptClass();
    registerTextToWavClass();
    registerEventClasses();
    registerStringTableClass();
    addSystemStaticFunction(&ScriptEngine::removeEventListener, "removeEventListener");
    addSystemStaticFunction(&ScriptEngine::addEventListener, "addEventListener");
    registerGameSettingsClass();
    registerRendererClass();
    registerGlobalFunction(&ScriptEngine::removeEventListener, "removeEventListener");
    registerGlobalFunction(&ScriptEngine::addEventListener, "addEventListener");
    registerGlobalFunction(&ScriptEngine::removeChild, "removeChild");
    registerGlobalFunction(&ScriptEngine::addChild, "addChild");
}

}  // namespace game
