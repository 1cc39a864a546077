// dkit project check: messages named by scripts and events exist, every message and novel
// script parses, and (with the game's script API registered) every script compiles as the game
// compiles it.
#include <set>
#include <vector>

#include "foundation/text_conversion.h"
#include "game/script/dungeon_game_system.h"
#include "game/windows/message_parser.h"
#include "game/windows/novel_script_parser.h"
#include "platform/recording_notifier.h"
#include "project_check.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"
#include "script/formula_calculator.h"
#include "script/interpreter.h"
#include "script/script_library.h"
#include "rules/install_rules.h"

namespace project_check {

namespace {

std::string firstReport(platform::RecordingNotifier& notifier) {
    for (const auto& call : notifier.takeCalls())
        if (!call.text.empty()) return oneLine(check_report::firstLine(call.text));
    return "the text does not parse";
}

// The first start tag left open at the end of a text ("<font>"), empty when every "<name ...>"
// is closed by its "</name>". The markup readers accept open elements silently (their content
// then runs to the end of the text), which an author never means.
std::u16string firstOpenTag(std::u16string_view text) {
    std::vector<std::u16string> open;
    for (size_t at = text.find(u'<'); at != std::u16string_view::npos; at = text.find(u'<', at + 1)) {
        const size_t close = text.find(u'>', at);
        if (close == std::u16string_view::npos) break;
        std::u16string_view inside = text.substr(at + 1, close - at - 1);
        if (inside.empty() || inside.front() == u'!' || inside.front() == u'?' || inside.back() == u'/') continue;
        const bool end = inside.front() == u'/';
        if (end) inside.remove_prefix(1);
        const std::u16string name(inside.substr(0, inside.find_first_of(u" \t\r\n")));
        if (!end) open.push_back(name);
        else if (!open.empty() && open.back() == name) open.pop_back();
    }
    return open.empty() ? std::u16string() : u"<" + open.front() + u">";
}

template <class Parser>
void parses(Context& context, std::u16string_view text, const std::string& where) {
    platform::ScopedRecordingNotifier notifier;
    Parser parser;
    if (!parser.parse(text)) {
        const std::string reason = firstReport(*notifier);
        // A novel script without any element is no error of the parser, but plays nothing.
        if (!text.empty()) context.report.add("markup: " + where + ": " + reason);
        return;
    }
    const std::u16string open = firstOpenTag(text);
    if (!open.empty()) context.report.add("markup: " + where + ": " + toMultiByte(open) + " is not closed");
}

void namedMessages(Context& context, const std::set<std::u16string>& names, std::u16string_view text, const std::string& where,
                   bool withLine) {
    for (const char16_t* function : {u"MessageTable.get", u"say", u"ask"})
        for (const auto& [name, line] : literalArguments(text, function))
            if (!names.count(name))
                context.report.add("text: " + where + (withLine ? ":" + std::to_string(line) : std::string()) + " names message " +
                                   toMultiByte(name) + ", which does not exist");
}

}  // namespace

void checkTexts(Context& context) {
    std::set<std::u16string> names;
    const std::vector<Record> messages = context.records("MessageTable.xml");
    for (const Record& r : messages) names.insert(r.element->getAttribute(u"name"));
    for (const auto& [file, text] : scriptFiles(context)) namedMessages(context, names, text, file, true);
    for (const EventSite& site : mapEvents(context)) namedMessages(context, names, site.element->getInnerText(), site.where, false);
    for (const Record& r : messages) {
        const std::vector<Element*> texts = r.element->collectCDataChildren();
        for (size_t language = 0; language < texts.size() && language < 2; ++language)
            parses<game::MessageParser>(context, texts[language]->getInnerText(),
                                        "MessageTable " + toMultiByte(r.element->getAttribute(u"name")) + " (language " +
                                            std::to_string(language) + ")");
    }
    for (const Record& r : context.records("NovelScripts.xml"))
        parses<game::NovelScriptParser>(context, r.element->getInnerText(),
                                        "NovelScripts " + toMultiByte(r.element->getAttribute(u"name")));
}

namespace {

void compile(Context& context, const std::u16string& text, const std::string& where, bool withGlobal) {
    ++context.scripts;
    Interpreter vm;
    vm.setIncludeGlobalScript(withGlobal);
    vm.setWorkingFolder(context.root);
    vm.setSourceName(toWide(where));
    try {
        vm.compileScript(text);
    } catch (const CompileException& e) {
        context.report.add("script " + where + ":" + oneLine(check_report::firstLine(e.reportUtf8())));
    }
}

}  // namespace

void checkScripts(Context& context) {
    // The scripts are compiled as the game compiles them: against its whole script API, which
    // it registers before it compiles anything (every game function would be unknown without).
    if (!findGlobalFunction("changeScene")) {
        initScriptLibrary();
        rules::installRules();
        game::DungeonGameSystem::registerScriptInterface();
    }
    context.compiled = findGlobalFunction("changeScene") != nullptr;
    if (!context.compiled) return;
    for (const auto& [file, text] : scriptFiles(context)) compile(context, text, file, file != "Scripts/Formula.txt");
    for (const EventSite& site : mapEvents(context)) {
        const std::u16string script = site.element->getInnerText();
        if (!script.empty()) compile(context, script, site.where, true);
    }
    for (const Record& r : context.records("Scripts.xml"))
        compile(context, r.element->getInnerText(), "Scripts " + std::to_string(r.id), true);
    // A formula is compiled as the game wraps it, with the arguments its callers bind: a class's
    // formulas get the character as a and pc, a skill's the caster as a and the target as b.
    const std::vector<FormulaArg> formulaArgs = {FormulaArg{u"pc", u"PlayerCharacter", nullptr},
                                                 FormulaArg{u"b", u"Battler", nullptr}};
    for (const Record& r : context.records("Formulas.xml"))
        compile(context, CalculatorManager::makeScriptText(r.element->getInnerText(), formulaArgs, {}),
                "Formulas " + std::to_string(r.id), false);
}

}  // namespace project_check
