/*
 * Keeps one byte of state bits per key code for the getters to read; beginFrame has to run before
 * a frame's press calls, since it wipes the went-down bits and the arrow flag they set.
 */
#include "script/key_state_table.h"

namespace {

bool isArrow(int vk) { return vk >= ScriptInputState::kVkLeft && vk <= ScriptInputState::kVkDown; }
bool inTable(int vk) { return vk >= 0 && vk < 256; }

}  // namespace

KeyStateTable::KeyStateTable() = default;

uint8_t KeyStateTable::getKeyState(int vk) { return inTable(vk) ? keys[static_cast<size_t>(vk)] : 0; }

int KeyStateTable::getActionKey(int slot) {
    // A slot outside the table answers like an unassigned one, so slot 11 gives 193 + 11 = 204.
    if (slot < 0 || slot >= kActionSlots) return kActionPseudoBase + slot;
    const int key = actionKeys[static_cast<size_t>(slot)];
    return key != 0 ? key : kActionPseudoBase + slot;
}

void KeyStateTable::setKeyState(int vk, uint8_t state) {
    if (inTable(vk)) keys[static_cast<size_t>(vk)] = state;
}

void KeyStateTable::setActionKey(int slot, int key) {
    if (slot >= 0 && slot < kActionSlots) actionKeys[static_cast<size_t>(slot)] = key;
}

void KeyStateTable::press(int vk) {
    if (!inTable(vk)) return;
    keys[static_cast<size_t>(vk)] |= kKeyHeld | kKeyPressed;
    if (isArrow(vk)) {
        arrowTyped = true;
    } else {
        lastKey = vk;
    }
}

void KeyStateTable::release(int vk) {
    if (!inTable(vk)) return;
    keys[static_cast<size_t>(vk)] = 0;
    // An older key that is still held does not become the last key again.
    if (lastKey == vk) lastKey = 0;
}

void KeyStateTable::beginFrame() {
    for (uint8_t& key : keys) key &= kKeyHeld;
    arrowTyped = false;
}

void KeyStateTable::clear() {
    keys.fill(0);
    arrowTyped = false;
    lastKey = 0;
}
