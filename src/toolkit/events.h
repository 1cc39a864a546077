#pragma once
// Events of the toolkit's components and the listener interfaces they are given to. Listeners
// are not owned by the components that call them; a listener destroyed while registered takes
// itself off every list, so no component calls a dead listener.
#include <string>
#include <vector>

namespace toolkit {

class Component;

template <class Source>
class BaseEventObject {
public:
    BaseEventObject(Source* source, int id, int argument) : source(source), argument(argument), id(id) {}
    virtual ~BaseEventObject() = default;
    virtual std::string toString() const { return {}; }
    Source* getSource() const { return source; }
    int getId() const { return id; }
    int getArgument() const { return argument; }

    Source* source;
    int argument;
    int id;
};

class EventObject : public BaseEventObject<Component> {
public:
    using BaseEventObject::BaseEventObject;
};

class ChangeEvent : public EventObject {
public:
    using EventObject::EventObject;
};

class ActionEvent : public EventObject {
public:
    using EventObject::EventObject;
};

class MouseEvent : public EventObject {
public:
    MouseEvent(Component* source, int id, int x, int y) : EventObject(source, id, 0), x(x), y(y) {}
    int x;
    int y;
};

class KeyEvent : public EventObject {
public:
    // The key code is the id, except that NM_RETURN (-4) gives the Return key (13).
    KeyEvent(Component* source, int id, int argument)
        : EventObject(source, id, argument), keyCode(id == -4 ? 13 : id) {}
    int keyCode;
    int modifiers = 0;
    int repeatCount = 0;
};

class EventListener {
public:
    EventListener() = default;
    // A copy is registered nowhere.
    EventListener(const EventListener&) {}
    EventListener& operator=(const EventListener&) { return *this; }
    virtual ~EventListener();
    virtual void onEvent(EventObject&) {}

private:
    friend class Component;
    // The components this listener is registered with (one entry per list it is in).
    std::vector<Component*> registeredWith;
};

class ActionListener : public EventListener {
public:
    virtual void actionPerformed(ActionEvent& event) = 0;
};

class ChangeListener : public EventListener {
public:
    // Raises std::bad_cast for an event that is not a ChangeEvent.
    void onEvent(EventObject& event) override { stateChanged(dynamic_cast<ChangeEvent&>(event)); }
    virtual void stateChanged(ChangeEvent event) = 0;
};

}  // namespace toolkit
