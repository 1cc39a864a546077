#pragma once
// The formula calculator: a formula text and a list of bound objects become a small script
// ("var a = _getArgs(0);_ret = <formula>; "), compiled once per distinct text and evaluated
// synchronously on the caller's thread. Formulas are evaluated from one thread at a time.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Interpreter;

// One argument: the class it is bound as and the object. `name` also declares the argument
// under that name when it is a usable identifier other than its letter.
struct FormulaArg {
    std::u16string name;
    std::u16string className;
    void* instance = nullptr;
};

class CalculatorManager {
public:
    static CalculatorManager& getInstance();

    CalculatorManager() = default;
    CalculatorManager(const CalculatorManager&) = delete;
    CalculatorManager& operator=(const CalculatorManager&) = delete;
    ~CalculatorManager();

    // The formula of that id in the formula database evaluated; -1 when there is none.
    int32_t calculate(int32_t id, const std::vector<FormulaArg>& args, const std::u16string& extraText = {});
    // The result truncated to an int; -1 after a compile error, a bad argument or a failure,
    // and for a formula that does not finish within the step budget (its text is shown once).
    int32_t evaluate(const std::u16string& formulaText, const std::vector<FormulaArg>& args,
                     const std::u16string& extraText = {});
    // The cached interpreter of a generated text (compiled on first use); null when it did
    // not compile (the error was shown once).
    Interpreter* getInterpreter(const std::u16string& scriptText);
    // The generated script text.
    static std::u16string makeScriptText(const std::u16string& formulaText, const std::vector<FormulaArg>& args,
                                         const std::u16string& extraText);

    // The game's shared formula interpreter, "Scripts/Formula.txt" run once; null when the
    // file cannot be read or compiled.
    Interpreter* getSharedInterpreter();

    // Drops every cached interpreter.
    void clear();

    // Instructions a formula may run (10,000,000 by default): project data must not freeze
    // the game with a formula that never ends. Formulas also run under the scripts' time budget
    // (script/script_budget.h): one that computes past it is ended with its box and counts as
    // -1, then and every time it is asked again (until clear), without running; one running
    // when the program is asked to end counts as -1 without a box.
    static constexpr uint64_t kDefaultStepBudget = 10'000'000;
    void setStepBudget(uint64_t steps) { stepBudget = steps; }
    uint64_t getStepBudget() const { return stepBudget; }

private:
    std::map<std::u16string, std::unique_ptr<Interpreter>> interpreters;
    std::unique_ptr<Interpreter> shared;
    bool sharedTried = false;
    uint64_t stepBudget = kDefaultStepBudget;
    std::set<std::u16string> overBudget;  // formula texts already reported
    std::set<Interpreter*> running;       // formulas being evaluated
    std::set<std::u16string> overTime;    // formula texts ended by the time budget (-1 from then on)
};
