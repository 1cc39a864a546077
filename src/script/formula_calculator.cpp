/*
 * Turns formula texts into small scripts, keeps one interpreter per distinct script text and runs
 * it to an int. calculate looks a text up by id and hands it to evaluate, which generates the
 * script, takes its interpreter from the cache, binds the arguments and runs it under the step and
 * time budgets. Failures come back as -1, so a caller cannot tell them from a formula whose true
 * result is -1. The cache and the record of formulas that ran out of time last until clear.
 */
#include "script/formula_calculator.h"

#include "database/editor_lists.h"
#include "foundation/message_box.h"
#include "foundation/text_conversion.h"
#include "script/class_registry.h"
#include "script/compile_exception.h"
#include "script/interpreter.h"
#include "script/reserved_words.h"
#include "script/script_budget.h"
#include "script/script_library.h"

namespace {

bool isUsableName(const std::u16string& name) {
    if (name.empty()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
        const bool digit = c >= u'0' && c <= u'9';
        // A digit may not come first: hp2 passes, 2hp does not.
        if (!letter && !(digit && i > 0)) return false;
    }
    return lookupReservedWord(name) < 0;
}

}  // namespace

CalculatorManager& CalculatorManager::getInstance() {
    static CalculatorManager instance;
    return instance;
}

CalculatorManager::~CalculatorManager() { clear(); }

// Interpreters handed out earlier are destroyed here, so callers must not hold them across a
// clear. Resetting sharedTried lets the shared file be tried again; overBudget stays, so a step
// budget message already shown is not repeated.
void CalculatorManager::clear() {
    interpreters.clear();
    shared.reset();
    sharedTried = false;
    overTime.clear();
}

// With the formula a.param(2), no extra text and one argument named hero (not a reserved word),
// the result is "var a = _getArgs(0);var hero = _getArgs(0);_ret = a.param(2); ". The extra text
// comes after the declarations, so it can use the arguments.
std::u16string CalculatorManager::makeScriptText(const std::u16string& formulaText, const std::vector<FormulaArg>& args,
                                                 const std::u16string& extraText) {
    std::u16string text;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::u16string index = toWide(std::to_string(i));
        const std::u16string letter(1, static_cast<char16_t>(u'a' + i));
        text += u"var " + letter + u" = _getArgs(" + index + u");";
        const std::u16string& name = args[i].name;
        if (name != letter && isUsableName(name)) text += u"var " + name + u" = _getArgs(" + index + u");";
    }
    text += extraText;
    // A one-line formula is an expression; one with a line break becomes a function body and needs
    // its own return to give a value.
    if (formulaText.find(u'\n') == std::u16string::npos)
        text += u"_ret = " + formulaText + u"; ";
    else
        text += u"function __formula() {" + formulaText + u"; } _ret = __formula();";
    return text;
}

Interpreter* CalculatorManager::getInterpreter(const std::u16string& scriptText) {
    auto it = interpreters.find(scriptText);
    if (it != interpreters.end()) return it->second.get();
    initScriptLibrary();
    auto interpreter = std::make_unique<Interpreter>();
    interpreter->setIncludeGlobalScript(false);
    try {
        interpreter->compileScript(scriptText);
    } catch (const Exception& e) {
        showMessage(e.getMessage());
        interpreter.reset();
    }
    Interpreter* result = interpreter.get();
    // A null is stored too after a failed compile, so a broken formula asked for every frame is
    // neither compiled nor reported again.
    interpreters.emplace(scriptText, std::move(interpreter));
    return result;
}

int32_t CalculatorManager::calculate(int32_t id, const std::vector<FormulaArg>& args, const std::u16string& extraText) {
    const FormulaData* formula = FormulaDatabase::getInstance().getById(id);
    if (!formula) return -1;
    return evaluate(formula->getFormula(), args, extraText);
}

int32_t CalculatorManager::evaluate(const std::u16string& formulaText, const std::vector<FormulaArg>& args,
                                    const std::u16string& extraText) {
    // A formula that ran past the time budget once is not run again (a novel's condition is
    // asked every frame): it counts as -1 at once.
    if (overTime.count(formulaText)) return -1;
    Interpreter* interpreter = getInterpreter(makeScriptText(formulaText, args, extraText));
    if (!interpreter) return -1;
    // A formula evaluated again while it runs (from the window the game serves during a long
    // run, script/script_budget.h) would reset the stack under itself: it counts as -1.
    if (!running.insert(interpreter).second) return -1;
    // Created only after the insert succeeded, so a refused inner call leaves the outer call's
    // mark in place. The destructor removes the mark on every return and exception.
    struct Done {
        std::set<Interpreter*>& running;
        Interpreter* interpreter;
        ~Done() { running.erase(interpreter); }
    } done{running, interpreter};
    // This also empties the argument list and destroys the heap of the previous run, so it has to
    // come before the arguments are bound.
    interpreter->resetStack();
    for (const FormulaArg& arg : args) {
        if (!arg.instance || !findScriptClass(toMultiByte(arg.className))) {
            showMessage(u"Formula argument of class \"" + arg.className + u"\" is not a registered object.");
            interpreter->resetStack();
            return -1;
        }
        interpreter->args().push_back(interpreter->makeUserPointer(toMultiByte(arg.className), arg.instance));
    }
    const bool outermost = scriptbudget::Watch::current() == nullptr;
    try {
        // Unlike a time overrun, a used-up step budget does not stop later calls: the formula runs
        // again, and only its message is held back.
        if (interpreter->runSteps(stepBudget) == Interpreter::kStepsUsedUp) {
            if (overBudget.insert(formulaText).second)
                showMessage(u"The formula did not finish within its step budget and counts as -1: " + formulaText);
            interpreter->resetStack();
            return -1;
        }
    } catch (const ScriptBudgetSpent&) {
        // Reported where it happened. A formula inside a script's run may have met the budget
        // that script spent: only one that had the budget to itself is not run again.
        if (outermost) overTime.insert(formulaText);
        return -1;
    } catch (const ScriptAbort&) {
        return -1;  // reported where it happened
    } catch (const Exception& e) {
        showMessage(e.getMessage());
        return -1;
    }
    return saturateToInt(interpreter->getReturnValue().toNumber());
}

Interpreter* CalculatorManager::getSharedInterpreter() {
    if (shared || sharedTried) return shared.get();
    // Set before the attempt, so a failed one is not repeated until clear. shared is filled only
    // after the script has run to its end, so a call made during that run gets null.
    sharedTried = true;
    initScriptLibrary();
    auto interpreter = std::make_unique<Interpreter>();
    interpreter->setIncludeGlobalScript(false);
    try {
        if (!interpreter->compileFile(u"Scripts/Formula.txt")) return nullptr;
        interpreter->runToEnd();
    } catch (const ScriptAbort&) {
        return nullptr;  // reported where it happened (or the program is ending)
    } catch (const Exception& e) {
        showMessage(e.getMessage());
        return nullptr;
    }
    shared = std::move(interpreter);
    return shared.get();
}
