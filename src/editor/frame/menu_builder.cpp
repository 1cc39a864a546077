/*
 * Builds the editor's menu bar as a plain MenuModel and mirrors it into Qt menus. The model comes
 * either from the built-in table or from the menu element of a language file; updateMenuState
 * later changes flags in it, and MenuBarView::sync must follow before the widgets show them. An
 * entry's slot number ties together the model, the accelerator table and the QActions, so it has
 * to be unique within a model, and sync must get a model with the slots of the last build.
 */
#include "editor/frame/menu_builder.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <cstdio>

#include "editor/frame/command_names.h"
#include "foundation/text_conversion.h"
#include "foundation/xml_parser.h"
#include "platform/notifier.h"

namespace editor {

namespace {

// Leaves kind untouched, so a plain entry relies on MenuEntry's default kind, unlike separator and
// popup.
MenuEntry item(std::u16string title, int command, std::u16string hint = {}, bool greyed = false,
               bool checked = false) {
    MenuEntry entry;
    entry.title = std::move(title);
    entry.shortcut = std::move(hint);
    entry.command = command;
    entry.greyed = greyed;
    entry.checked = checked;
    return entry;
}

MenuEntry separator() {
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::Separator;
    return entry;
}

MenuEntry popup(std::u16string title, std::vector<MenuEntry> children) {
    MenuEntry entry;
    entry.kind = MenuEntry::Kind::SubMenu;
    entry.title = std::move(title);
    entry.children = std::move(children);
    return entry;
}

// Numbers a parent before its children, the same order ModelBuilder uses. Starting from 0, a first
// pop-up with eight entries takes 0, its entries 1 to 8, and the next pop-up 9. next is shared by
// reference and ends one past the last slot used.
void numberSlots(std::vector<MenuEntry>& entries, int& next) {
    for (MenuEntry& entry : entries) {
        entry.slot = next++;
        numberSlots(entry.children, next);
    }
}

// Fills the model while walking the parsed menu. It stores references only, so the model, the file
// list and the current name must outlive it; buildMenuModel uses it within a single statement.
class ModelBuilder {
public:
    ModelBuilder(MenuModel& model, const std::vector<std::string>& files, const std::string& current)
        : model(model), files(files), current(current) {}

    void build(const Element& menu) { collectPopups(menu); }

private:
    // Turns each rootMenu element into a pop-up on the bar, in document order. The search goes on
    // inside other elements, so a rootMenu may be wrapped at any depth.
    void collectPopups(const Element& element) {
        for (const Element* child = element.getFirstChild(); child; child = child->getNextSibling()) {
            if (!child->isElementNode()) continue;
            if (child->name16() == u"rootMenu") {
                MenuEntry bar = popup(XMLParser::decodeText(child->getAttribute(u"title"), false), {});
                bar.slot = model.slotCount++;
                int position = 0;
                for (const Element* entry = child->getFirstChild(); entry; entry = entry->getNextSibling()) {
                    // position counts element nodes from 0, separators included; text or comments
                    // between them do not shift it. It matters because it becomes the argument of
                    // a plain entry's command.
                    if (entry->isElementNode()) buildEntry(bar.children, *entry, position++, 1);
                }
                model.popups.push_back(std::move(bar));
            }
            collectPopups(*child);
        }
    }

    // Adds one element to parent as a separator, a language list, a plain entry or a sub menu. The
    // slot is taken before the children are built, and the entry is moved into parent only once it
    // is complete.
    void buildEntry(std::vector<MenuEntry>& parent, const Element& element, int position, int depth) {
        MenuEntry entry;
        entry.slot = model.slotCount++;
        entry.title = XMLParser::decodeText(element.getAttribute(u"title"), false);
        // An element without a title is a separator. It still uses up a slot and a position, but
        // gets no command.
        if (entry.title.empty()) {
            entry.kind = MenuEntry::Kind::Separator;
            parent.push_back(std::move(entry));
            return;
        }
        entry.shortcut = element.getAttribute(u"shortcut");
        entry.command = commandIdOf(toMultiByte(element.getAttribute(u"id")));
        // Layer entries also supply tool tips: title "Layer 1" with shortcut "Ctrl+1" gives "Layer
        // 1 (Ctrl+1)", and without a shortcut the title stands alone.
        if (entry.command >= CmdMenuLayer1 && entry.command <= CmdMenuAreaLayer) {
            model.layerToolTips[entry.command - 207] =
                entry.shortcut.empty() ? entry.title : entry.title + u" (" + entry.shortcut + u")";
        }
        bool hasChildren = false;
        for (const Element* child = element.getFirstChild(); child; child = child->getNextSibling()) {
            // Only element nodes count, so white space inside an element does not make it a sub
            // menu.
            hasChildren = hasChildren || child->isElementNode();
        }
        // The language entry's own child elements are ignored; its children come from the list of
        // language files.
        if (entry.command == CmdLanguage) {
            entry.kind = MenuEntry::Kind::SubMenu;
            // current may carry a folder while files is compared by bare name: "x/en.xml" is
            // reduced to "en.xml" before the comparison below.
            const std::string currentName = std::filesystem::path(current).filename().string();
            for (size_t k = 0; k < files.size(); ++k) {
                MenuEntry language = item(toWide(files[k]), CmdLanguage);
                // The language entries share one command, so the index into files is what tells
                // them apart.
                language.argument = static_cast<int>(k);
                language.radio = true;
                language.checked = files[k] == currentName;
                language.slot = model.slotCount++;
                entry.children.push_back(std::move(language));
            }
        } else if (!hasChildren) {
            entry.argument = position;
            // The slot goes along with the shortcut so that MenuBarView can later give the key to
            // exactly this entry's action.
            model.accelerators.addShortcut(entry.command, position, entry.shortcut, entry.slot);
        } else {
            entry.kind = MenuEntry::Kind::SubMenu;
            // Entries directly in a pop-up have depth 1. At the limit the sub menu stays but is
            // left without children, which also bounds the recursion of the functions that walk
            // the finished tree.
            if (depth >= kMenuDepthLimit) {
                platform::warn("editor: a menu nested deeper than 32 levels is cut there");
            } else {
                int childPosition = 0;
                for (const Element* child = element.getFirstChild(); child; child = child->getNextSibling()) {
                    if (child->isElementNode()) buildEntry(entry.children, *child, childPosition++, depth + 1);
                }
            }
        }
        parent.push_back(std::move(entry));
    }

    MenuModel& model;
    const std::vector<std::string>& files;
    const std::string& current;
};

// Visits a parent before its children. The visitor may change an entry's fields but must not add
// or remove its siblings, since that would invalidate the running loop. It is passed on as an
// lvalue, so one visitor object serves the whole tree.
template <class Visit>
void forEachEntry(std::vector<MenuEntry>& entries, Visit&& visit) {
    for (MenuEntry& entry : entries) {
        visit(entry);
        forEachEntry(entry.children, visit);
    }
}

// Joins the flags in a fixed order, for example "checked,radio". A lone "-" keeps the column
// filled when none is set.
std::string flagsOf(const MenuEntry& entry) {
    std::string flags;
    auto add = [&](const char* flag) { flags += (flags.empty() ? "" : ",") + std::string(flag); };
    if (entry.greyed) add("greyed");
    if (entry.checked) add("checked");
    if (entry.radio) add("radio");
    return flags.empty() ? "-" : flags;
}

void dumpEntries(const std::vector<MenuEntry>& entries, int depth, std::string& out) {
    for (const MenuEntry& entry : entries) {
        // Skipping a removed entry drops its children from the dump too.
        if (entry.removed) continue;
        out += std::string(2 * depth, ' ');
        switch (entry.kind) {
        case MenuEntry::Kind::Separator: out += "SEPARATOR\n"; break;
        case MenuEntry::Kind::SubMenu:
            out += "SUBMENU\t" + toMultiByte(entry.title) + "\t" + std::to_string(entry.command) + "\n";
            dumpEntries(entry.children, depth + 1, out);
            break;
        case MenuEntry::Kind::Item:
            out += "ITEM\t" + toMultiByte(entry.title) + "\t" + toMultiByte(entry.shortcut) + "\t" +
                   std::to_string(entry.command) + "\t" + std::to_string(entry.argument) + "\t" + flagsOf(entry) + "\n";
            break;
        }
    }
}

// Qt menus show the text after a tab in the shortcut column. This is display only; the key itself
// is bound in MenuBarView::build.
QString captionOf(const MenuEntry& entry) {
    QString text = QString::fromStdU16String(entry.title);
    if (!entry.shortcut.empty()) text += QLatin1Char('\t') + QString::fromStdU16String(entry.shortcut);
    return text;
}

}  // namespace

MenuModel buildBuiltInMenu() {
    MenuModel model;
    model.builtIn = true;
    // Every command an author reaches through a language file's menu, and no entry that does
    // nothing. A command that leaves the menu once a pop-up opens keeps its shortcut.
    auto shift = [](std::u16string title, int direction) {
        // The four shift entries share one command and differ in the argument, 0 to 3 for up,
        // down, right and left.
        MenuEntry entry = item(std::move(title), CmdShift);
        entry.argument = direction;
        return entry;
    };
    auto stringTable = [](std::u16string title, int secondLanguage) {
        MenuEntry entry = item(std::move(title), CmdOpenStringTableManager);
        entry.argument = secondLanguage;
        return entry;
    };
    model.popups = {
        popup(u"&File", {item(u"Create a Project...", CmdCreate, u"Ctrl+N"), item(u"Save", CmdSave, u"Ctrl+S"),
                         item(u"Save a map as an image...", CmdSaveAsImage, u"Ctrl+Shift+S"), separator(),
                         item(u"Test Play", CmdTestPlay, u"F9"), item(u"Export Project", CmdExportProject), separator(),
                         item(u"E&xit", CmdExit)}),
        popup(u"E&dit", {item(u"Undo", CmdUndo, u"Ctrl+Z", true), item(u"Redo", CmdRedo, u"Ctrl+Y", true), separator(),
                         item(u"&Replace...", CmdReplace), separator(), item(u"PhotoMapping...", CmdPhotoMapping),
                         item(u"Map Generator...", CmdMapGenerator), separator(), item(u"Rotate the Map", CmdRotate),
                         item(u"Reflect the Map", CmdReflect),
                         popup(u"Shift the Map", {shift(u"Up", 0), shift(u"Down", 1), shift(u"Right", 2),
                                                  shift(u"Left", 3)})}),
        popup(u"View", {item(u"Absolute Coordinate", CmdAbsoluteCoordinate, {}, false, true),
                        item(u"Language", CmdLanguage)}),
        popup(u"Layer(&L)", {item(u"Layer 1", 216, u"Ctrl+1"), item(u"Layer 2", 217, u"Ctrl+2"),
                             item(u"Layer 3", 218, u"Ctrl+3"), item(u"Event Layer", 219, u"Ctrl+4", false, true),
                             item(u"Area Layer", 220, u"Ctrl+5")}),
        popup(u"&Database", {item(u"&Database...", CmdOpenDatabase), item(u"Open NPC Database...", CmdOpenNpcDatabase),
                             item(u"Open Script Database...", CmdOpenScriptDatabase),
                             item(u"Open Novel Script Database...", CmdOpenNovelScriptDatabase),
                             item(u"Open Formula Database...", CmdOpenFormulaDatabase),
                             item(u"Markers...", CmdOpenMarkerDatabase), item(u"Types...", CmdOpenTypeDatabase),
                             separator(), item(u"Open Resource Manager...", CmdOpenResourceManager),
                             item(u"Open Flag Manager...", CmdOpenFlagManager), item(u"Tile Settings...", CmdTileSettings),
                             item(u"TreasureBox...", CmdOpenTreasureBox, u"Ctrl+T"), separator(),
                             popup(u"Open String Table", {stringTable(u"First Language...", 0),
                                                          stringTable(u"Second Language...", 1)}),
                             item(u"Open Message Table...", CmdOpenMessageTable), separator(),
                             item(u"System...", CmdOpenSystemDialog)}),
        popup(u"Help", {item(u"Visit Vorn's Blog", CmdVisitSite), item(u"Online Help", CmdOnlineHelp),
                        item(u"About", CmdAbout)}),
    };
    // Slots must be assigned before the shortcuts are registered, because addShortcut receives
    // entry.slot.
    numberSlots(model.popups, model.slotCount);
    forEachEntry(model.popups, [&](MenuEntry& entry) {
        if (entry.kind == MenuEntry::Kind::Item && !entry.shortcut.empty())
            model.accelerators.addShortcut(entry.command, entry.argument, entry.shortcut, entry.slot);
    });
    return model;
}

MenuModel buildMenuModel(const Element& menu, const std::vector<std::string>& languageFiles,
                         const std::string& currentFile) {
    MenuModel model;
    ModelBuilder(model, languageFiles, currentFile).build(menu);
    return model;
}

// Changes the model alone. It matches by command, so entries that share a command, in whichever
// menu, get the same state.
void updateMenuState(MenuModel& model, const MenuState& state) {
    forEachEntry(model.popups, [&](MenuEntry& entry) {
        switch (entry.command) {
        case CmdUndo: entry.greyed = !state.canUndo; break;
        case CmdRedo: entry.greyed = !state.canRedo; break;
        // Greyed whatever the state says.
        case CmdReplace: entry.greyed = true; break;
        case CmdAbsoluteCoordinate: entry.checked = state.absoluteCoordinate; break;
        case CmdCreate:
        case CmdOpen:
        case CmdClose:
        case CmdOpenTreasureBox:
            entry.greyed = true;
            // The entry stays in its vector with its slot, so accelerators and actions that refer
            // to it keep matching. Nothing in this function clears the flag again.
            entry.removed = true;
            break;
        default:
            if (entry.command >= CmdMenuLayer1 && entry.command <= CmdMenuAreaLayer) {
                // checkedLayer counts from 0: the entry with command CmdMenuLayer1 is checked when
                // it is 0, the next one when it is 1.
                entry.checked = state.checkedLayer == entry.command - CmdMenuLayer1;
            }
        }
    });
}

// The pointers lead into the model's own vectors and become invalid once those are changed or
// destroyed. For a language file's menu, CmdLanguage finds the sub menu first and then its
// language entries.
std::vector<MenuEntry*> findEntries(MenuModel& model, int command) {
    std::vector<MenuEntry*> found;
    forEachEntry(model.popups, [&](MenuEntry& entry) {
        if (entry.command == command && !entry.removed && entry.kind != MenuEntry::Kind::Separator) {
            found.push_back(&entry);
        }
    });
    return found;
}

std::string dumpMenu(const MenuModel& model) {
    std::string out;
    for (const MenuEntry& bar : model.popups) {
        out += "POPUP\t" + toMultiByte(bar.title) + "\n";
        dumpEntries(bar.children, 1, out);
    }
    // Accelerators are listed apart from the entries, so one can still appear here after its entry
    // was removed from the menu.
    for (const Accelerator& accelerator : model.accelerators.boundEntries()) {
        char line[64];
        // The code is padded to at least four hex digits: 0x53 prints as 0x0053.
        std::snprintf(line, sizeof line, "ACCEL\t0x%04X\t%d\t%d\n", accelerator.code, accelerator.command,
                      accelerator.argument);
        out += line;
    }
    return out;
}

void MenuBarView::build(QMenuBar& bar, const MenuModel& model, std::function<void(int)> onCommand,
                        std::function<void()> onOpen) {
    if (QWidget* window = bar.parentWidget()) {
        // Entries a pop-up took out of the previous menu hold their shortcuts on the window: they
        // go with their menu, or the rebuilt menu's same shortcuts would be ambiguous and do nothing.
        for (QAction* held : window->actions()) {
            // Compares with the actions of the previous build, so actions the window got from
            // elsewhere stay. This has to happen before actions is cleared below.
            const bool ours = std::any_of(actions.begin(), actions.end(),
                                          [held](const std::pair<const int, QAction*>& slot) { return slot.second == held; });
            if (ours) window->removeAction(held);
        }
    }
    bar.clear();
    actions.clear();
    shortcutHost = bar.parentWidget();
    // Keys are looked up by slot from the accelerator table, not from the entry's shortcut text,
    // so a caption can show a shortcut that has no binding.
    std::map<int, QKeySequence> keys;
    for (const Accelerator& accelerator : model.accelerators.boundEntries()) {
        keys[accelerator.slot] = toKeySequence(accelerator.code);
    }
    // A std::function rather than a plain lambda, because it calls itself for sub menus.
    std::function<void(QMenu*, const std::vector<MenuEntry>&)> fill = [&](QMenu* menu, const std::vector<MenuEntry>& entries) {
        // Sub menus are connected as well, so onOpen runs before any of these menus is shown.
        QObject::connect(menu, &QMenu::aboutToShow, menu, onOpen);
        for (const MenuEntry& entry : entries) {
            QAction* action = nullptr;
            if (entry.kind == MenuEntry::Kind::Separator) {
                action = menu->addSeparator();
            } else if (entry.kind == MenuEntry::Kind::SubMenu) {
                QMenu* sub = menu->addMenu(captionOf(entry));
                action = sub->menuAction();
                fill(sub, entry.children);
            } else {
                action = menu->addAction(captionOf(entry));
                // Command and argument are packed into one number, which lets entries with the
                // same command, such as the shift directions, reach onCommand as different values.
                // The handler below captures it by value because it outlives this call.
                const int command = makeCommand(entry.command, entry.argument);
                action->setData(command);
                // Tied to the action, not the menu: a menu disconnects an action it gives up, and an
                // entry taken out of its menu keeps its shortcut on the window.
                QObject::connect(action, &QAction::triggered, action, [onCommand, command] { onCommand(command); });
                if (auto key = keys.find(entry.slot); key != keys.end() && !key->second.isEmpty()) {
                    action->setShortcut(key->second);
                    action->setShortcutContext(Qt::WindowShortcut);
                }
            }
            actions[entry.slot] = action;
        }
    };
    for (const MenuEntry& popupEntry : model.popups) {
        QMenu* menu = bar.addMenu(QString::fromStdU16String(popupEntry.title));
        actions[popupEntry.slot] = menu->menuAction();
        fill(menu, popupEntry.children);
    }
    // The loops above set up text, commands and keys only; greyed, checked and removed take effect
    // here.
    sync(model);
}

void MenuBarView::sync(const MenuModel& model) {
    std::function<void(const std::vector<MenuEntry>&)> apply = [&](const std::vector<MenuEntry>& entries) {
        for (const MenuEntry& entry : entries) {
            QAction* action = actionOf(entry.slot);
            // An entry without an action is skipped together with its children.
            if (!action) continue;
            // There is no step that puts an action back into its menu, so clearing the flag later
            // shows the entry again only after a new build.
            if (entry.removed) {
                // Out of the menu; a shortcut of the entry still works from the window.
                if (auto* menu = qobject_cast<QMenu*>(action->parent()); menu && menu->actions().contains(action)) {
                    menu->removeAction(action);
                    if (shortcutHost && !action->shortcut().isEmpty()) shortcutHost->addAction(action);
                }
                // Leaves before setEnabled, so the greyed flag that updateMenuState sets with
                // removed does not disable the action, which would silence its shortcut.
                continue;
            }
            if (entry.kind == MenuEntry::Kind::Item) {
                action->setEnabled(!entry.greyed);
                // Qt shows a check only on a checkable action, so this comes before setChecked. An
                // unchecked entry outside a radio list becomes uncheckable again.
                action->setCheckable(entry.checked || entry.radio);
                action->setChecked(entry.checked);
            }
            apply(entry.children);
        }
    };
    // The pop-ups on the bar are not updated themselves, only what lies below them.
    for (const MenuEntry& bar : model.popups) apply(bar.children);
}

QAction* MenuBarView::actionOf(int slot) const {
    const auto found = actions.find(slot);
    return found == actions.end() ? nullptr : found->second;
}

}  // namespace editor
