/*
 * Connects fighter classes and formulas to the script engine and the character records: class
 * registration happens once per process, while the evaluator is installed anew on each call.
 */
#include "rules/install_rules.h"

#include <mutex>

#include "database/character.h"
#include "database/editor_lists.h"
#include "rules/fighter_bindings.h"
#include "script/class_registry.h"
#include "script/formula_calculator.h"

namespace rules {

void installRules() {
    static std::once_flag once;
    std::call_once(once, [] {
        registerScriptClass(&defineBattlerClass());
        registerScriptClass(&definePlayerCharacterClass());
        registerScriptClass(&defineEnemyClass());
    });
    // Set every time: a test may have installed its own evaluator in between.
    setClassFormulaEvaluator([](int32_t formulaId, MyrCharacter& character) -> std::optional<int32_t> {
        // An id below 1 or without a record gives no value, so the calculator runs just for
        // formulas that exist.
        if (formulaId < 1 || !FormulaDatabase::getInstance().getById(formulaId)) return std::nullopt;
        return CalculatorManager::getInstance().calculate(formulaId, {FormulaArg{u"pc", u"PlayerCharacter", &character}});
    });
}

}  // namespace rules
