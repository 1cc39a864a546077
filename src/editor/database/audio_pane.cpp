/*
 * Offers two choosers built on a combo box: one lists the sound files of a project folder, the
 * other is editable and has a button beside it. Both fill their list at the end of create, once
 * the combo window exists, and both send the combo's commands on to the parent, so the surrounding
 * page handles them as if the combo were its own child. AudioPane can list another folder later
 * through setFolder, while BaseOpenPane leaves the list and the button's action to its subclass.
 */
#include "editor/database/audio_pane.h"

#include <filesystem>

#include "foundation/game_data_io.h"
#include "platform/path_resolver.h"
#include "toolkit/file_search.h"
#include "toolkit/handles.h"
#include "toolkit/message_dispatch.h"

namespace editor::Xml {

using namespace toolkit;

namespace {

constexpr int kComboId = 1;
constexpr int kRowHeight = 20;

// The command of a child, sent on to the pane's parent unchanged.
void passCommand(HWND pane, HWND control, int id, int code) {
    sendMessage(getParentWindow(pane), WM_COMMAND, makeWParam(id, code), reinterpret_cast<LPARAM>(control));
}

}  // namespace

std::string projectFolder() {
    std::filesystem::path data(GameDataIO::getInstance().getDataFolder());
    // A path with a trailing slash has no file name, so the first step only drops the slash:
    // "/game/data/" becomes "/game/data", and the last step then gives "/game" for either
    // spelling.
    if (!data.has_filename()) data = data.parent_path();
    return data.parent_path().string();
}

AudioPane::AudioPane(std::string folder) : folder(std::move(folder)) {}
AudioPane::~AudioPane() = default;

void AudioPane::setFolder(const std::string& newFolder) {
    folder = newFolder;
    comboBox.removeAllItems();
    // The none entry has to be at index 0, since getName reads that index as no file. setNoneText
    // only stores the text, so it must be called before the list is filled, here or through
    // create.
    if (!noneText.empty()) comboBox.addItem(noneText);
    if (!folder.empty()) {
        std::vector<std::string> files;
        const std::filesystem::path project = projectFolder();
        const std::filesystem::path root = project / folder;
        // A folder linked out of the project is not listed: nothing there is offered or read.
        if (platform::folderWithinProject(root, project))
            searchFilesIgnoringCase(files, root.string(), {".mid", ".wav", ".mp3", ".ogg"});
        for (const std::string& file : files) comboBox.addItem(file);
    }
    comboBox.setSelectedIndex(0);
}

void AudioPane::selectByText(const std::string& text) { comboBox.selectString(text); }

std::string AudioPane::getName() const {
    if (!shown) return {};
    // Below 1 covers both the none entry (0) and no selection (-1); without a none text, index 0
    // is an ordinary file.
    if (!noneText.empty() && comboBox.getSelectedIndex() < 1) return {};
    const int selected = comboBox.getSelectedIndex();
    return selected < 0 ? std::string() : comboBox.getItemText(selected);
}

bool AudioPane::create(HWND parent) {
    if (!Component::create(parent)) return false;
    comboBox.create(m_hWnd, kComboId, 0, 0, 100, 300);
    setFolder(folder);
    // The qualified call sizes only the pane. The override would also shrink the combo to width 0.
    Component::setBounds(0, 0, 0, kRowHeight);
    return true;
}

bool AudioPane::createPane(HWND parent, int x, int y, int width, int height) {
    if (!create(parent)) return false;
    setBounds(x, y, width, height);
    return true;
}

void AudioPane::setBounds(int x, int y, int width, int height) {
    Component::setBounds(x, y, width, height);
    if (comboBox.getHWND()) comboBox.setBounds(0, 0, width, 300);
}

void AudioPane::setVisible(bool visible) {
    // Records what was asked of this pane rather than what is on the screen, so a pane on a page
    // that is itself hidden still gives its name.
    shown = visible;
    Component::setVisible(visible);
}

bool AudioPane::onCommand(HWND control, int id, int code) {
    passCommand(m_hWnd, control, id, code);
    return true;
}

std::vector<std::string> AudioPane::getItems() {
    std::vector<std::string> items;
    for (int i = 0; i < comboBox.getItemCount(); ++i) items.push_back(comboBox.getItemText(i));
    return items;
}

BaseOpenPane::BaseOpenPane() = default;
BaseOpenPane::~BaseOpenPane() = default;

std::string BaseOpenPane::getName() const { return comboBox.getText(); }

bool BaseOpenPane::create(HWND parent) {
    if (!GroupComponent::create(parent)) return false;
    comboBox.setEditable(true);
    comboBox.create(m_hWnd, kComboId, 0, 0, 100, 300);
    openButton.create(m_hWnd, "...", 0, 0, 20, 20);
    openButton.setActionListener(this);
    Component::setBounds(0, 0, 0, kRowHeight);
    fillList(comboBox);
    return true;
}

bool BaseOpenPane::createPane(HWND parent, int x, int y, int width, int height) {
    if (!create(parent)) return false;
    setBounds(x, y, width, height);
    return true;
}

void BaseOpenPane::setBounds(int x, int y, int width, int height) {
    GroupComponent::setBounds(x, y, width, height);
    if (!comboBox.getHWND()) return;
    const int button = openButton.getWidth();
    // A width of 200 with a button of 20 leaves the combo 180 and puts the button at x = 180. The
    // lower bound of 0 keeps a pane narrower than its button from giving a negative width.
    comboBox.setBounds(0, 0, std::max(width - button, 0), 300);
    openButton.setBounds(std::max(width - button, 0), 0, button, kRowHeight);
}

bool BaseOpenPane::onCommand(HWND control, int id, int code) {
    // The button's command is not passed to the parent; its click arrives in actionPerformed
    // instead.
    if (control == openButton.getHWND()) return false;
    passCommand(m_hWnd, control, id, code);
    return true;
}

void BaseOpenPane::actionPerformed(ActionEvent&) { onOpen(m_hWnd, comboBox); }

}  // namespace editor::Xml
