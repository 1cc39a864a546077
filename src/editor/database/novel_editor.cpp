/*
 * Sets up a text editor for novel scripts by laying a separate keyword table over the script
 * editor's style. The tag and attribute lists feed that table, together with the reserved words,
 * classes and global functions that the script engine reports. The styling is a free function, so
 * onCreate applies it to its own editor and other code can apply it to any TextEditor.
 */
#include "editor/database/novel_editor.h"

#include "editor/text/code_supplement_pane.h"
#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/reserved_words.h"

namespace editor {

const std::vector<std::u16string>& getInsertableNovelTags() {
    // Built on the first call and kept for the program's run, so callers may hold the reference.
    static const std::vector<std::u16string> tags = {u"msg",     u"label",   u"goto",   u"script",
                                                     u"playbgm", u"playbgs", u"playse", u"stopbgm",
                                                     u"stopbgs", u"stopse",  u"menu",   u"menuitem"};
    return tags;
}

const std::vector<std::u16string>& getNovelAttributeNames() {
    static const std::vector<std::u16string> names = {u"id",   u"cond",  u"target", u"src", u"text",  u"text2",
                                                      u"title", u"title2", u"x",     u"y",   u"width", u"height"};
    return names;
}

NovelEditor::NovelEditor() = default;
NovelEditor::~NovelEditor() = default;

bool NovelEditor::onCreate() {
    // The base class creates the editor first; the settings below then go onto an existing one.
    const bool result = TextEditor::onCreate();
    setSyntaxKind(2);
    setShowTabMarks(true);
    setShowFullWidthSpaceMark(true);
    setEscapeOnPaste(true);
    applyNovelEditorStyle(*this);
    return result;
}

void applyNovelEditorStyle(TextEditor& editor) {
    // The script editor's font and colours; the keyword table is the novel text's own.
    applyScriptEditorStyle(editor);
    // Must stand between the shared style and the first setKeywordStyle: earlier, keywords set by
    // the shared style would remain; later, the novel keywords would be lost.
    editor.clearKeywordStyles();
    const COLORREF orange = text::rgb(255, 130, 30);
    const COLORREF blue = text::rgb(144, 215, 255);
    editor.setKeywordStyle(u"<!--", text::rgb(235, 235, 0), 0);
    editor.setKeywordStyle(u"\"", text::rgb(200, 255, 50), 0);
    editor.setKeywordStyle(u"CDATA", orange, 0);
    editor.setKeywordStyle(u"_NUMBER", text::rgb(255, 90, 160), 0);
    for (const std::u16string& tag : getInsertableNovelTags()) editor.setKeywordStyle(tag, orange, 0);
    for (const std::u16string& name : getNovelAttributeNames()) editor.setKeywordStyle(name, blue, 0);
    // The reserved word "include" is registered with its leading "#", so the directive is coloured
    // as written in a script.
    for (const std::string& word : getReservedWords())
        editor.setKeywordStyle(toWide(word == "include" ? "#include" : word), blue, 0);
    for (const ClassInterface* cls : getScriptClasses()) editor.setKeywordStyle(toWide(cls->getName()), text::rgb(0, 230, 0), 0);
    for (const std::string& name : getGlobalFunctionNames()) editor.setKeywordStyle(toWide(name), orange, 0);  // sorted
}

}  // namespace editor
