#pragma once
// The embeddable script workbench: a tool bar (Run, Stop, Menu, font size), a tab strip while
// more than one script is open, the script editor, a read-only output area and a status bar,
// with the "Outline" side pane on the right. Run is a compile check on a worker thread; errors
// in the output jump to their file and line; scripts save alone or all together.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/text/ide_build.h"
#include "editor/text/outline_pane.h"
#include "editor/text/script_editor.h"
#include "toolkit/component.h"
#include "toolkit/channel_pane.h"
#include "toolkit/status_bar.h"
#include "toolkit/tabbed_pane.h"
#include "toolkit/tool_bar.h"
#include "toolkit/tool_window.h"
#include "toolkit/up_down_text_field.h"

class Interpreter;

namespace editor {

class IDE : public toolkit::Component, public TextEditorListener {
public:
    // Told of an event of the IDE (text changes, the Menu button).
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onIdeEvent() = 0;
    };

    class _ToolWindow : public toolkit::ToolWindow {
    public:
        bool onCreate() override;
        LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
        int getFontSize() const;
        void setFontSize(int size);
        void setMenuButtonVisible(bool visible);
        toolkit::UpDownTextField& getFontSizeField() { return fontSize; }
        toolkit::ToolBar& getToolBar() { return toolBar; }

    private:
        toolkit::UpDownTextField fontSize;
        toolkit::ToolBar toolBar;
        bool quiet = false;  // setFontSize tells nobody
    };

    class ChangeTab : public toolkit::TabbedPane {
    public:
        ChangeTab(std::vector<ScriptEditor*>* editorList, ScriptEditor* const* recordEditor)
            : editorList(editorList), recordEditor(recordEditor) {}
        // The record's own script never closes; a modified file asks before its tab closes and
        // No keeps it.
        bool closeTab(int index) override;
        bool removeTab(int index) override;
        void moveTab(int from, int to) override;

    private:
        std::vector<ScriptEditor*>* editorList;
        ScriptEditor* const* recordEditor;
    };

    class ResultArea : public TextEditor {
    public:
        ResultArea() : TextEditor(std::string()) {}
        bool onLButtonDblClk(int x, int y) override;
        void append(std::u16string_view text);
        // Selects output line `line` (0-based) and asks the IDE to jump where it points.
        void jumpFromLine(int line);
        void setIde(IDE* owner) { ide = owner; }

    private:
        IDE* ide = nullptr;
    };

    // Command ids of the tool bar and the embedding dialogs.
    enum Command : int { CMD_RUN = 1, CMD_STOP = 2, CMD_SAVE = 3, CMD_MENU = 4, CMD_SAVE_ALL = 5 };

    IDE();
    ~IDE() override;

    bool onCreate() override;
    void forwardCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardNotify(WPARAM wParam, LPARAM lParam) override;
    LRESULT forwardSize(WPARAM wParam, LPARAM lParam) override;
    bool onFilesDropped(std::vector<std::string>& names) override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    // TextEditorListener
    void onTextChanged() override { onEditorTextChanged(); }
    // Ctrl+S in a script file saves it. (The component's own key handler stays visible beside it.)
    using toolkit::Component::onKeyDown;
    bool onKeyDown(TextEditor* editor, int virtualKey, int keyData) override;
    void onModifiedChanged() override { onEditorModifiedChanged(); }
    void onSelectionChanged() override { onEditorSelectionChanged(); }
    virtual void onEditorModifiedChanged() {}
    virtual void onEditorSelectionChanged();
    virtual void onEditorTextChanged();

    void setListener(Listener* value) { listener = value; }
    void setMenuListener(Listener* value);
    void setScriptHeader(const std::u16string& text);
    void setScriptFooter(const std::u16string& text) { footer = text; }
    // The whole text of the script the embedding dialog edits (its record's), whichever tab is
    // in front: files opened from error lines never take its place. Setting it brings its tab
    // to the front (the outline follows).
    void setScriptText(const std::u16string& text);
    std::u16string getScriptText() const;
    // Before the embedding dialog closes: each file opened beside the record's script that has
    // unsaved edits asks whether to save them. False when the author cancelled or a save failed
    // (the dialog stays).
    bool confirmClose();
    // Opens a script (or selects its tab when it is open); an empty path opens an empty editor.
    void openScript(const std::string& path);

    // Run: a compile check of the current script on a worker; Run during a build starts anew.
    void run();
    // Stop during a build drops it ("stop!"); without a build nothing happens.
    void stop();
    bool isBuilding() const { return building; }
    bool saveScript(ScriptEditor* editor);
    void saveAll();
    void onMenu();
    // Jumps to where an output line points (Decision: file and line of a compile error).
    void jumpTo(const std::u16string& outputLine);
    void saveFontSize(const std::string& path);
    void loadFontSize(const std::string& path);

    // The settings file of [IDE] FontSize; empty: none is read or written.
    void setIniPath(const std::string& path) { iniPath = path; }
    // The folder scripts and their includes are found in (default: the current folder).
    void setProjectFolder(const std::filesystem::path& folder) { projectFolder = folder; }
    const std::filesystem::path& getProjectFolder() const { return projectFolder; }
    void setBuildClock(std::function<int64_t()> clock) { buildClock = std::move(clock); }
    void setBuildHook(std::function<void()> hook) { buildHook = std::move(hook); }
    // Called after a build made a program: where a build stops the background music. The editor
    // plays no music, so its frame sets none; benchmarks mark the end of a build with it.
    void setStopMusicHook(std::function<void()> hook) { stopMusicHook = std::move(hook); }

    ScriptEditor* getCurrentEditor() const { return currentEditor; }
    // The editor of the embedding dialog's script (the first one, made with the window).
    ScriptEditor* getRecordEditor() const { return recordEditor; }
    const std::vector<ScriptEditor*>& getEditors() const { return editors; }
    ResultArea& getResultArea() { return resultArea; }
    OutlinePane& getOutline() { return outline; }
    ChangeTab& getTabs() { return tabs; }
    _ToolWindow& getToolWindow() { return toolWindow; }
    toolkit::Statusbar& getStatusBar() { return statusBar; }
    toolkit::ChannelPane& getSidePane() { return sidePane; }
    std::string getStatusText() const;
    const std::shared_ptr<Interpreter>& getScript() const { return script; }
    // The generated tool-bar strip entered as "Resources/IDE.bmp" when the cache has none.
    static void registerToolBarPicture();

private:
    struct Guard {
        IDE* ide;
    };

    void deleteEditors();
    void selectEditor(int index);
    void relayout();
    void applyOutcome(BuildOutcome outcome);
    // Frees an interpreter the IDE no longer uses on a build thread.
    static void releaseInterpreter(std::shared_ptr<Interpreter> old);
    void releaseFinishedJobs();
    void setStatus(const std::string& text);
    void selectLineIn(ScriptEditor& editor, int line);
    // Gives every editor the font size of the tool bar's field.
    void applyFontSize();
    std::u16string absoluteName(const std::u16string& name) const;
    std::u16string withinProject(std::u16string text) const;
    // The project folder's resolver (made anew when the folder changed).
    const std::shared_ptr<const platform::PathResolver>& projectResolver();

    Listener* menuListener = nullptr;
    toolkit::Statusbar statusBar;
    toolkit::ChannelPane sidePane;
    OutlinePane outline;
    std::shared_ptr<Interpreter> script;
    ScriptEditor* currentEditor = nullptr;
    ScriptEditor* recordEditor = nullptr;
    std::vector<ScriptEditor*> editors;
    std::u16string header;
    std::u16string footer;
    Listener* listener = nullptr;
    _ToolWindow toolWindow;
    ChangeTab tabs{&editors, &recordEditor};
    ResultArea resultArea;

    std::string iniPath;
    std::filesystem::path projectFolder;
    // The project folder's resolver, kept for every build while the folder stays the same.
    std::shared_ptr<const platform::PathResolver> scriptResolver;
    std::function<int64_t()> buildClock;
    std::function<void()> buildHook;
    std::function<void()> stopMusicHook;
    uint64_t generation = 0;
    bool building = false;
    std::vector<std::unique_ptr<BuildJob>> jobs;
    std::shared_ptr<Guard> guard;
};

}  // namespace editor
