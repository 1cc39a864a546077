// The class binding template and the formula calculator, with small bound test classes.
#include <gmock/gmock.h>
#include <memory>
#include <utility>

#include "database/editor_lists.h"
#include "script/formula_calculator.h"
#include "script/sq_class_def.h"
#include "vm_test_support.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Checks how scripts reach C++ classes and functions, and how formula texts are turned into
// scripts and evaluated. Small host types are bound through SQClassDef once per process and
// registered again for each test. Scripts then call them, and the tests compare what trace printed
// and which error messages were shown; reading either list also empties it, so each check sees
// only what came since the last one. The closing tests follow the script random generator step by
// step and check the text of interpreter exceptions.
struct Battler {
    virtual ~Battler() = default;
    int32_t level = 3;
    int32_t getLevel() const { return level; }
};
// Derives from Battler so that a Hero pointer can be handed to a native that takes a Battler.
struct Hero : Battler {
    std::u16string name = u"hero";
};
// Has no tie to Battler, which makes it the pointer type that levelOf must refuse.
struct Rock {};

// The methods return different constants, so a traced number shows which registration answered a
// call.
struct Probe {
    int32_t first(int32_t) { return 1; }
    int32_t second(int32_t) { return 2; }
    int32_t third(int32_t) { return 3; }
    int32_t one() { return 1; }
    int32_t two(int32_t, int32_t) { return 2; }
    void touch(int32_t) {}
    static bool truth(bool b) { return b; }
    // A null pointer gives -1, which tells a call that arrived without an instance from one that
    // was refused and never ran.
    static int32_t levelOf(Battler* battler) { return battler ? battler->getLevel() : -1; }
    static double pi() { return 3.141592653589793; }
    static int32_t replaced() { return 42; }
};

class BindingTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The definitions are built on the first SetUp and kept in statics for the rest of the
        // process; building them again would repeat every registration.
        static bool registered = false;
        static SQClassDef<Probe>* probe;
        static SQClassDef<Battler>* battler;
        static SQClassDef<Hero>* hero;
        static SQClassDef<Rock>* rock;
        if (!registered) {
            registered = true;
            probe = new SQClassDef<Probe>("Probe");
            // Three registrations share one name and one parameter list. A call then runs the
            // first, so p.f(0) gives 1.
            probe->addMethod(&Probe::first, "f");
            probe->addMethod(&Probe::second, "f");
            probe->addMethod(&Probe::third, "f");
            // These two differ in their number of arguments, which is how a call picks between
            // them: n() gives 1, n(1, 2) gives 2, and three arguments match neither.
            probe->addMethod(&Probe::one, "n");
            probe->addMethod(&Probe::two, "n");
            probe->addVoidMethod(&Probe::touch, "touch");
            // The static registration that follows takes the name over: Probe.g() gives 42, and g
            // is listed among the static members only.
            probe->addMethod(&Probe::one, "g");
            probe->addStaticMethod(&Probe::replaced, "g");
            probe->addStaticMethod(&Probe::truth, "truth");
            probe->addStaticMethod(&Probe::levelOf, "levelOf");
            // The value comes from calling pi(), while the last argument is the type text shown in
            // the class description.
            probe->addConstant(&Probe::pi, "PI", "Number");
            // This name appears in the description but is left out of the member name lists.
            probe->addMethod(&Probe::one, "constructor");
            battler = new SQClassDef<Battler>("Battler");
            battler->addMethod(&Battler::getLevel, "getLevel");
            hero = new SQClassDef<Hero>("Hero");
            // The method is inherited, yet bound again here under Hero. addBase then records the
            // relation that lets a Hero pass as a Battler, so the Battler definition has to exist
            // first.
            hero->addMethod(&Battler::getLevel, "getLevel");
            hero->addBase<Battler>(battler);
            rock = new SQClassDef<Rock>("Rock");
        }
        registerScriptClass(probe);
        registerScriptClass(battler);
        registerScriptClass(hero);
        registerScriptClass(rock);
        probeClass = probe;
        heroClass = hero;
        battlerClass = battler;
    }
    SQClassDef<Probe>* probeClass = nullptr;
    SQClassDef<Hero>* heroClass = nullptr;
    SQClassDef<Battler>* battlerClass = nullptr;
};

}  // namespace

TEST_F(BindingTest, OverloadsRegistrationsAndDescription) {
    ASSERT_TRUE(run(uR"(
        var p = new Probe();
        trace(p.f(0)); trace(p.n()); trace(p.n(1, 2)); trace(p.touch(5)); trace(Probe.g());
        trace(Probe.truth(0.5)); trace(Probe.truth(0)); trace(Probe.truth("abc")); trace(Probe.PI);
        p.n(1, 2, 3);
    )"));
    // A void method still yields a value, here 1 for touch. For a bool parameter 0.5 counts as
    // true and is not cut to 0 first, while the string "abc" counts as false.
    EXPECT_THAT(traces(), ElementsAre("1", "1", "2", "1", "42", "true", "false", "false", "3.1415926535897931"));
    // A call that fits no overload is reported and skipped; the run as a whole still succeeds.
    EXPECT_THAT(messages(), ElementsAre("Probe.n is passed invalidate args"));
    // The third registration of f replaced the second link.
    Interpreter vm;
    ASSERT_TRUE(run(vm, u"var p = new Probe(); trace(p.f(1));"));
    EXPECT_THAT(traces(), ElementsAre("1"));

    // Kind 1 lists the static members and kind 2 the instance ones. ElementsAre also checks the
    // order, which is sorted with capitals first, and a name registered several times appears
    // once.
    EXPECT_THAT(probeClass->getMemberNames(1), ElementsAre("PI", "g", "levelOf", "truth"));
    EXPECT_THAT(probeClass->getMemberNames(2), ElementsAre("f", "n", "touch"));
    const std::string description = toMultiByte(probeClass->toString());
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(description.rfind("Probe\r\n", 0), 0u);
    EXPECT_THAT(description, HasSubstr("PI Number\r\n"));
    EXPECT_THAT(description, HasSubstr("constructor \r\n"));
    const ClassInterface* array = findScriptClass("Array");
    ASSERT_NE(array, nullptr);
    for (const std::string& name : array->getMemberNames(0)) EXPECT_NE(name, "constructor");
}

TEST_F(BindingTest, PointerParametersAreTypeChecked) {
    Hero hero;
    hero.level = 12;
    Rock rock;
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    // The Hero passes as a Battler and gives 12. The number 5 becomes a null pointer and gives -1
    // without a message. The Rock is refused with a message, and so is the method call on a Hero
    // without an instance.
    vm.compileScript(u"var h = _getArgs(0); var r = _getArgs(1); var none = _getArgs(2);"
                     u"trace(Probe.levelOf(h)); trace(Probe.levelOf(5)); Probe.levelOf(r); trace(none.getLevel());");
    // The order of these pushes is the index _getArgs uses. They may follow the compilation
    // because the script fetches its arguments only when it runs.
    vm.args().push_back(vm.makeUserPointer("Hero", &hero));
    vm.args().push_back(vm.makeUserPointer("Rock", &rock));
    vm.args().push_back(vm.makeUserPointer("Hero", nullptr));
    vm.runToEnd();
    // The declined call yields slot 0, which _getArgs left holding the instance-less Hero.
    EXPECT_THAT(traces(), ElementsAre("12", "-1", "Hero\r\ngetLevel \r\n"));
    EXPECT_THAT(messages(), ElementsAre("Probe.levelOf is passed invalidate args", "Hero.getLevel is passed invalidate args"));
    // The relation runs one way: a Hero is a Battler, but a Battler is no Hero.
    EXPECT_TRUE(heroClass->isKindOf(battlerClass));
    EXPECT_FALSE(battlerClass->isKindOf(heroClass));
}

namespace {
// Lives outside the tests, so the pointer handed to scripts stays valid. Its level keeps the
// default of 3.
Hero handedHero;
// A native that hands the script a host value each call.
int handOutHero(Interpreter& vm) {
    vm.pushUserPointer("Hero", &handedHero);
    return 0;
}
}  // namespace

TEST_F(BindingTest, HostValuesAreFreedWithTheLastValueNamingThem) {
    registerGlobalFunction(handOutHero, "handOutHero");
    Interpreter vm;
    vm.setIncludeGlobalScript(false);
    // Each round overwrites h, so the value from the round before is no longer named by anything,
    // while kept holds on to the first one throughout.
    vm.compileScript(u"var kept = handOutHero(); var i = 0; while (i < 20000) { var h = handOutHero(); i = i + 1; }"
                     u"trace(Probe.levelOf(kept));");
    vm.runToEnd();
    EXPECT_THAT(traces(), ElementsAre("3"));
    // Of 20001 values handed out, fewer than 5000 records may remain before any explicit
    // collection, so they have to be freed while the script runs.
    EXPECT_LT(vm.getHostRecordCount(), 5000u);
    vm.collectGarbage();
    // At most the values of kept and h are left.
    EXPECT_LE(vm.getHostRecordCount(), 2u);
}

namespace {
int answerSeven(Interpreter&) { return 7; }
int failOutOfRange(Interpreter&) { throw std::out_of_range("no such slot"); }
}  // namespace

// The host calls a global native by name: its answer, -1 for an unknown name, and 0 with the
// script's report for a native that fails.
TEST_F(BindingTest, HostCallsOfGlobalNatives) {
    registerGlobalFunction(answerSeven, "answerSeven");
    registerGlobalFunction(failOutOfRange, "failOutOfRange");
    Interpreter vm;
    ASSERT_TRUE(run(vm, u"var x = 1;"));
    EXPECT_EQ(vm.callGlobalFunction("answerSeven"), 7);
    // An unknown name is answered by the number alone, without a message, as the next check
    // confirms.
    EXPECT_EQ(vm.callGlobalFunction("noSuchNative"), -1);
    EXPECT_TRUE(messages().empty());
    // The exception does not reach the host; the report carries the native's name and the
    // exception's own text.
    EXPECT_EQ(vm.callGlobalFunction("failOutOfRange"), 0);
    EXPECT_THAT(messages(), ElementsAre(HasSubstr("GlobalFunctionCallException: failOutOfRange()\r\nno such slot")));
    EXPECT_EQ(vm.callGlobalFunction("answerSeven"), 7);  // the stack is as before
}

TEST_F(BindingTest, EqualityThroughComparators) {
    ASSERT_TRUE(run(uR"(
        trace(new Locale(1041) == Locale.JAPANESE); trace(Locale.getDefault() == Locale.getDefault());
        var j = Locale.JAPANESE; trace(j.getLanguageName()); trace(j);
        trace(new Date() == new Date()); var d = new Date(); trace(d == d);
    )"));
    EXPECT_THAT(traces(), ElementsAre("true", "true", "Japanese", "Japanese", "false", "true"));
}

TEST_F(BindingTest, FormulasCompileOnceAndBindTheirArguments) {
    CalculatorManager calculator;
    Hero hero;
    hero.level = 7;
    const std::vector<FormulaArg> one = {{u"", u"Hero", &hero}};
    // An argument without a name is called a, b and so on by its position. A single expression is
    // assigned to _ret directly, whereas several statements are wrapped in a function first.
    EXPECT_EQ(CalculatorManager::makeScriptText(u"a.getLevel() * 2", one, u""),
              u"var a = _getArgs(0);_ret = a.getLevel() * 2; ");
    EXPECT_EQ(calculator.evaluate(u"a.getLevel() * 2", one), 14);
    EXPECT_EQ(calculator.evaluate(u"a.getLevel() * 2", one), 14);
    EXPECT_EQ(CalculatorManager::makeScriptText(u"var x = 1;\nx + 1", {}, u""),
              u"function __formula() {var x = 1;\nx + 1; } _ret = __formula();");
    EXPECT_EQ(calculator.evaluate(u"2.9", {}), 2);
    // The result is cut towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(calculator.evaluate(u"-2.9", {}), -2);
    // The second argument answers both to its own name and to its letter b, so the sum is 7 + 7 +
    // 7 = 21.
    const std::vector<FormulaArg> two = {{u"", u"Hero", &hero}, {u"pc", u"Hero", &hero}};
    EXPECT_EQ(calculator.evaluate(u"a.getLevel() + pc.getLevel() + b.getLevel()", two), 21);
    // The generated script text is the key under which the interpreter is found.
    EXPECT_NE(calculator.getInterpreter(CalculatorManager::makeScriptText(u"a.getLevel() * 2", one, u"")), nullptr);
    EXPECT_TRUE(messages().empty());
    // A compile error is shown once, then the formula silently gives -1.
    EXPECT_EQ(calculator.evaluate(u"a +* 2", one), -1);
    EXPECT_EQ(calculator.evaluate(u"a +* 2", one), -1);
    EXPECT_EQ(messages().size(), 1u);
    // Arguments of an unregistered class or without an instance are refused.
    EXPECT_EQ(calculator.evaluate(u"a.getLevel()", {{u"", u"Unknown", &hero}}), -1);
    EXPECT_EQ(calculator.evaluate(u"a.getLevel()", {{u"", u"Hero", nullptr}}), -1);
    EXPECT_EQ(messages().size(), 2u);
    // By id, from the formula database.
    FormulaDatabase& formulas = FormulaDatabase::getInstance();
    // The database is shared, so it is emptied before and after use.
    formulas.clear();
    const std::pair<int32_t, std::u16string> records[] = {{1, u"a.getLevel() + 1"}, {2, u"10"}};
    for (const auto& [id, text] : records) {
        auto record = std::make_unique<FormulaData>();
        record->setId(id);
        record->setFormula(text);
        // Inserting at the current size appends the record, and the database takes ownership of
        // it.
        formulas.insert(std::move(record), formulas.size());
    }
    EXPECT_EQ(calculator.calculate(1, one), 8);
    EXPECT_EQ(calculator.calculate(2, {}), 10);
    // An unknown id gives -1, the same answer as a formula that fails.
    EXPECT_EQ(calculator.calculate(3, {}), -1);
    formulas.clear();
}

TEST_F(ScriptTest, MathRandomFollowsTheGeneratorAndRandomIntStaysInRange) {
    ScriptRandomState start;
    setScriptRandomState(start);
    seedScriptRandom(7);
    // Taken before the script draws, since Math.random() moves the state on.
    ScriptRandomState expected = getScriptRandomState();
    // The same seeding done by hand.
    uint64_t seed = 0x1234ABCD330EULL * 7;
    // The product wraps at 64 bits, which leaves the bits used next, 17 to 47, unchanged.
    seed = seed * 0x5DEECE66DULL + 11;
    EXPECT_EQ(expected.w, static_cast<uint32_t>((seed >> 17) & 0x7FFFFFFF));
    // Seeding replaces w alone; the other three words keep their starting values.
    uint32_t x = 123456789, y = 362436069, z = 521288629, w = expected.w;
    // t needs the old x, so it is computed before the words move along by one.
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    ASSERT_TRUE(run(u"trace(Math.random());"));
    // Dividing by 4294967295, the largest output, makes 1.0 itself reachable.
    EXPECT_EQ(traces()[0], toMultiByte(formatScriptNumber(w * (1.0 / 4294967295.0))));

    // A state whose next output is 0xFFFFFFFF: random() gives 1, randomInt(1, 6) still 6.
    ScriptRandomState top;
    top.seeded = true;
    // Works on a copy of the state, so looking at the next output does not use it up.
    auto next = [](ScriptRandomState s) {
        const uint32_t tt = s.x ^ (s.x << 11);
        return s.w ^ (s.w >> 19) ^ tt ^ (tt >> 8);
    };
    // With x = 0 the output is w ^ (w >> 19); w = 0xFFFFE000 gives 0xFFFFFFFF.
    top.x = 0;
    // Shifted right by 19 this is 0x1FFF, exactly the thirteen low bits that w lacks.
    top.w = 0xFFFFE000;
    ASSERT_EQ(next(top), 0xFFFFFFFFu);
    setScriptRandomState(top);
    // With a random value of 1.0, scaling by six and adding 1 would give 7, so the upper end has
    // to be held at 6.
    ASSERT_TRUE(run(u"trace(Math.randomInt(1, 6));"));
    // The draw above moved the state on, so it is set again for the same output.
    setScriptRandomState(top);
    ASSERT_TRUE(run(u"trace(Math.random());"));
    EXPECT_THAT(traces(), ElementsAre("6", "1.0000000000000000"));
}

TEST(InterpreterExceptionText, CodeOneNamesTheArgumentMismatch) {
    const interpreter::InterpreterException wrongArgs(u"Not enough arguments.", "splice", 0, 1);
    // The code in the last argument adds a sentence to toString() but not to getMessage(). Code 0
    // adds nothing, and an unknown one adds a general text.
    EXPECT_EQ(wrongArgs.toString(), u"Not enough arguments.The number of arguments does not match.");
    EXPECT_EQ(wrongArgs.getMessage(), u"Not enough arguments.");
    EXPECT_EQ(interpreter::InterpreterException(u"x", "", 0, 0).toString(), u"x");
    EXPECT_EQ(interpreter::InterpreterException(u"x", "", 0, 987654).toString(), u"xUnexpected HRESULT");
}
