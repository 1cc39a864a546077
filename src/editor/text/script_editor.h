#pragma once
// The text editor for script text: a dark look with the script language's colouring from the
// live class registry, a header of declarations that completion reads as the text above the
// first line, and code completion on Ctrl+Space with the class reference's hints.
#include <string>

#include "editor/text/code_supplement_pane.h"
#include "editor/text/text_editor.h"

namespace editor {

class ScriptEditor : public TextEditor, private CodeSupplementPane::Owner {
public:
    ScriptEditor();
    ~ScriptEditor() override;

    bool onCreate() override;
    LRESULT windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    bool onKeyDown(WPARAM key, LPARAM keyData) override;
    bool onKillFocus() override;
    bool onLButtonDown(int x, int y) override;
    void selectionChanged(const text::SelectionChange& change) override;

    void setScriptHeader(const std::u16string& header) { scriptHeader = header; }
    const std::u16string& getScriptHeader() const { return scriptHeader; }
    // Fills and shows the list for the caret; false (nothing shown) when the selection is not
    // empty or the request failed.
    bool openCompletion();
    // Replaces the identifier around the caret by name; an empty name inserts nothing.
    void insertCompletion(const std::string& name);
    // Closes the list when the caret left the place where it was opened.
    void checkCompletionAnchor();

    CodeSupplementPane& getCodeSupplement() { return codeSupplement; }

    // Where the class reference is read from, in place of the project's and the program's
    // "Resources/BuiltinClass.xml" (tests, dkit); empty restores the search.
    static void setReferencePath(const std::string& path);
    // The reference file the search finds now, or empty.
    static std::string findReferencePath();

private:
    void onListClicked(const std::string& name) override;

    CodeSupplementPane codeSupplement;
    std::u16string scriptHeader;
};

}  // namespace editor
