// Registration of the built-in library and its simple members (String, StringUtils, Math,
// Date, Locale, WinAPI, the global functions). The natives that read the stack themselves are
// in script_natives.cpp.
#include "script/script_library.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "foundation/message_box.h"
#include "foundation/random.h"
#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "script/script_natives.h"
#include "script/script_sleep.h"
#include "script/sq_class_def.h"


namespace {

// The process-wide settings a host program installs for scripts. Setters move a value in under
// `mutex`, and natives fetch it again on each call, so replacing a hook takes effect at the next
// use. `mutex` is not recursive: code holding it must not call anything that may come back to one
// of these accessors.
struct LibraryHooks {
    std::mutex mutex;
    TraceSink trace;
    std::shared_ptr<ScriptInputState> input;
    std::shared_ptr<ScriptWindowHost> window;
    std::filesystem::path projectFolder;
    std::filesystem::path iniPath;
    std::function<int64_t()> wallClock;
};

// Allocated on first use and never deleted, so the hooks stay usable for code that still runs
// while other static objects are being destroyed at exit.
LibraryHooks& hooks() {
    static LibraryHooks* instance = new LibraryHooks;
    return *instance;
}

// The one generator state of the process. Math.random, Math.randomInt, seeding and the save and
// restore functions all work on it, so a draw made by one script shifts the sequence seen by the
// next.
ScriptRandomState& randomState() {
    static ScriptRandomState state;
    return state;
}

// Types the library binds that have no members of their own.
struct Number {};
struct Integer {};
struct StringUtils {};
struct Date {};
struct Math {};
struct ScriptFile {};
struct WinAPI {};

}  // namespace

// ---- hooks ---------------------------------------------------------------------------------

void setTraceSink(TraceSink sink) {
    std::lock_guard lock(hooks().mutex);
    // An empty sink turns tracing off, because nativeTrace tests the sink before calling it.
    hooks().trace = std::move(sink);
}

// The key's own typed bit must be set first; a second source then has to confirm it. Arrow keys
// ask isArrowTyped, while other keys need a nonzero last key. The last key is not compared with
// `code`, so any nonzero value confirms.
bool ScriptInputState::isKeyTyped(int code) {
    if ((getKeyState(code) & kKeyTypedMask) == 0) return false;
    // Relies on the four arrow codes being consecutive, with left the lowest and down the highest.
    const bool arrow = code >= kVkLeft && code <= kVkDown;
    return arrow ? isArrowTyped() : getLastKey() != 0;
}

// Button A answers to two keys: the one mapped to kActionA and, whatever the mapping is, Return.
// Button B has its mapped key alone.
bool ScriptInputState::isButtonATyped() {
    if (isKeyTyped(getActionKey(kActionA))) return true;
    return getLastKey() != 0 && (getKeyState(kVkReturn) & kKeyTypedMask) != 0;
}

bool ScriptInputState::isButtonBTyped() { return isKeyTyped(getActionKey(kActionB)); }

// Only the last key is looked at, not the whole keyboard. The test for a positive code comes first
// so that getKeyState is not asked about "no key".
bool ScriptInputState::isAnyKeyTyped() {
    const int last = getLastKey();
    return last > 0 && (getKeyState(last) & kKeyTypedMask) != 0;
}

void setScriptInputState(std::shared_ptr<ScriptInputState> state) {
    std::lock_guard lock(hooks().mutex);
    hooks().input = std::move(state);
}

// With no state installed, callers get a default-constructed one, so they need no null test.
ScriptInputState& scriptInputState() {
    static ScriptInputState nothingTyped;
    std::lock_guard lock(hooks().mutex);
    return hooks().input ? *hooks().input : nothingTyped;
}

// Tests the 0x80 bit, which tells that the key is down; the typed questions above use
// kKeyTypedMask instead.
bool isKeyStateDown(int virtualKey) { return (scriptInputState().getKeyState(virtualKey) & 0x80) != 0; }

void setScriptWindowHost(std::shared_ptr<ScriptWindowHost> host) {
    std::lock_guard lock(hooks().mutex);
    hooks().window = std::move(host);
}

namespace {
// Returns a shared pointer, not a reference: the caller's copy keeps the host alive if another one
// is installed meanwhile, and the host's methods run with the mutex already released.
std::shared_ptr<ScriptWindowHost> windowHost() {
    std::lock_guard lock(hooks().mutex);
    return hooks().window;
}
}  // namespace

void setScriptProjectFolder(std::filesystem::path folder) {
    std::lock_guard lock(hooks().mutex);
    hooks().projectFolder = std::move(folder);
}

// The installed folder wins; otherwise the process's current directory is used. The error_code
// overload does not throw for a file system error but gives an empty path, so callers must cope
// with one.
std::filesystem::path getScriptProjectFolder() {
    std::lock_guard lock(hooks().mutex);
    if (!hooks().projectFolder.empty()) return hooks().projectFolder;
    std::error_code error;
    return std::filesystem::current_path(error);
}

void setScriptIniPath(std::filesystem::path path) {
    std::lock_guard lock(hooks().mutex);
    hooks().iniPath = std::move(path);
}

std::filesystem::path getScriptIniPath() {
    std::lock_guard lock(hooks().mutex);
    return hooks().iniPath;
}

// Replaces the clock behind the Date members, in milliseconds since the Unix epoch. Passing an
// empty function goes back to the system clock.
void setScriptWallClock(std::function<int64_t()> nowMs) {
    std::lock_guard lock(hooks().mutex);
    hooks().wallClock = std::move(nowMs);
}

namespace {
int64_t wallClockMs() {
    std::function<int64_t()> clock;
    {
        // Only the copy is made under the lock. The clock itself is called after the block ends,
        // so it may use the hook functions without deadlocking.
        std::lock_guard lock(hooks().mutex);
        clock = hooks().wallClock;
    }
    if (clock) return clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}
}  // namespace

// ---- random --------------------------------------------------------------------------------

ScriptRandomState getScriptRandomState() { return randomState(); }
// Restores the whole state, the `seeded` flag included. Putting back a state saved after seeding
// replays the same draws; one saved before seeding is seeded afresh at the next draw.
void setScriptRandomState(const ScriptRandomState& state) { randomState() = state; }

// Mixes `r` into the existing seed by multiplication, so the result depends on earlier seedings as
// well as on `r`. With r = 0 the product is 0, the seed becomes 11, and w becomes 11 >> 17 = 0.
// Only w is replaced here; x, y and z keep their values.
void seedScriptRandom(uint32_t r) {
    ScriptRandomState& s = randomState();
    s.seed *= r;
    s.seed = s.seed * 0x5DEECE66DULL + 11;
    // Takes 31 bits of the seed from bit 17 upwards, so w is at most 0x7FFFFFFF.
    s.w = static_cast<uint32_t>((s.seed >> 17) & 0x7FFFFFFF);
    s.seeded = true;
}

// Seeds lazily: the first draw does it unless seedScriptRandom or a restored state already has. A
// caller that wants a repeatable sequence must therefore set the state before drawing.
uint32_t nextScriptRandom() {
    ScriptRandomState& s = randomState();
    // The r of the seeding step is a 15-bit draw from the program's random source.
    if (!s.seeded) seedScriptRandom(getRandomNumber() & 0x7FFF);
    return xorshiftStep(s.x, s.y, s.z, s.w);
}

// ---- texts ---------------------------------------------------------------------------------

std::string han2zen(std::string_view text) { return toMultiByte(toFullWidth(toWide(text))); }

// ---- locale --------------------------------------------------------------------------------

uint32_t getDefaultLcid() {
    const char* value = nullptr;
    // The first variable that is set and not empty decides alone. If LC_ALL holds a locale missing
    // from the table, LANG is not consulted and the result is 1033.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) {
            value = v;
            break;
        }
    }
    if (!value) return 1033;
    const std::string_view lang(value);
    struct Entry {
        std::string_view prefix;
        uint32_t lcid;
    };
    // Matched by prefix in this order, so a regional entry must stand before its bare language.
    // "en_GB.UTF-8" stops at "en_GB" and gives 2057; were "en" first, it would give 1033. "zh_SG"
    // matches no regional entry and falls to "zh", 2052.
    static constexpr Entry table[] = {
        {"ja", 1041},    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en", 1033},
        {"de", 1031},    {"fr", 1036},    {"zh_CN", 2052}, {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh", 2052},
        {"ko", 1042},    {"it", 1040},    {"es", 3082},    {"pt_BR", 1046}, {"pt", 2070},    {"nl", 1043},
        {"ru", 1049},    {"pl", 1045},    {"sv", 1053},    {"fi", 1035},    {"da", 1030},    {"nb", 1044},
        {"cs", 1029},    {"hu", 1038},    {"tr", 1055},    {"el", 1032},    {"th", 1054},    {"vi", 1066},
    };
    for (const Entry& entry : table)
        if (lang.substr(0, entry.prefix.size()) == entry.prefix) return entry.lcid;
    return 1033;
}

std::u16string getLanguageName(uint32_t lcid) {
    // The low ten bits of an LCID are the primary language and the bits above them the regional
    // variant, so variants share one name: 2057 is 0x809, and 0x809 & 0x3FF = 0x09, English, the
    // same as 1033 (0x409).
    switch (lcid & 0x3FF) {
    case 0x04: return u"Chinese";
    case 0x05: return u"Czech";
    case 0x06: return u"Danish";
    case 0x07: return u"German";
    case 0x08: return u"Greek";
    case 0x09: return u"English";
    case 0x0A: return u"Spanish";
    case 0x0B: return u"Finnish";
    case 0x0C: return u"French";
    case 0x0E: return u"Hungarian";
    case 0x10: return u"Italian";
    case 0x11: return u"Japanese";
    case 0x12: return u"Korean";
    case 0x13: return u"Dutch";
    case 0x14: return u"Norwegian";
    case 0x15: return u"Polish";
    case 0x16: return u"Portuguese";
    case 0x19: return u"Russian";
    case 0x1D: return u"Swedish";
    case 0x1E: return u"Thai";
    case 0x1F: return u"Turkish";
    case 0x2A: return u"Vietnamese";
    default: return u"";
    }
}

// The script's Locale value, which is no more than an LCID. Its name is worked out from `lcid` on
// each request, so nothing needs refreshing when `constructor` changes it.
class Locale {
public:
    Locale() = default;
    explicit Locale(uint32_t lcid) : lcid(lcid) {}
    // Bound as the script's "constructor", so it fills in an instance that already exists. Until
    // it runs, `lcid` is 0.
    void constructor(int32_t value) { lcid = static_cast<uint32_t>(value); }
    std::u16string getLanguageName() const { return ::getLanguageName(lcid); }
    std::u16string toString() const { return getLanguageName(); }

    // Makes two Locale objects equal when their LCIDs are, even if they are separate instances.
    // The full LCID counts: 1033 and 2057 differ although both are named English. Both pointers
    // must point to a Locale.
    class Comparator : public ClassInterface::Comparator {
    public:
        bool compare(const void* a, const void* b) const override {
            return static_cast<const Locale*>(a)->lcid == static_cast<const Locale*>(b)->lcid;
        }
    };
    template <class T>
    class MyClassDef : public SQClassDef<T> {
    public:
        using SQClassDef<T>::SQClassDef;
        // Gives an instance its language name as text; a null instance means the class itself,
        // which keeps the base class's text. The using-declaration below keeps the base overloads
        // visible, since this override would otherwise hide them.
        std::u16string toString(const void* instance) const override {
            return instance ? static_cast<const T*>(instance)->getLanguageName() : SQClassDef<T>::toString();
        }
        using SQClassDef<T>::toString;
    };

    std::string text;
    uint32_t lcid = 0;
};

namespace {

Locale::MyClassDef<Locale>& localeClass() {
    // The lambda runs once, so the comparator is already attached when the first caller receives
    // the class.
    static auto* cls = [] {
        auto* c = new Locale::MyClassDef<Locale>("Locale");
        // Static because the class keeps being used after the lambda returns and is handed only
        // this object's address.
        static Locale::Comparator comparator;
        c->setComparator(&comparator);
        return c;
    }();
    return *cls;
}

ObjectRecord* defaultLocaleRecord() {
    // The environment is read at the first call only, and later calls return this same record. A
    // change of LANG while the process runs is not seen by Locale.getDefault.
    static ObjectRecord* record = Interpreter::makePermanentRecord(&localeClass(), new Locale(getDefaultLcid()));
    return record;
}

ObjectRecord* japaneseLocaleRecord() {
    static ObjectRecord* record = Interpreter::makePermanentRecord(&localeClass(), new Locale(1041));
    return record;
}

// Both take no argument: a call with any is declined as an adapter of no parameters declines it.
OperandData localeGetDefault() { return OperandData::object(VM_OBJECT, defaultLocaleRecord()); }
OperandData localeJapanese() { return OperandData::object(VM_OBJECT, japaneseLocaleRecord()); }

// ---- globals -------------------------------------------------------------------------------

int nativeMessageBox(Interpreter& vm) {
    // Called without arguments, MB shows nothing and raises no error.
    if (vm.getTop() >= 1) showMessage(vm.getString(0));
    return 0;
}

int nativeTrace(Interpreter& vm) {
    TraceSink sink;
    {
        // The sink is copied under the lock and called outside it, so a slow sink does not hold up
        // other threads and may itself use the hook functions.
        std::lock_guard lock(hooks().mutex);
        sink = hooks().trace;
    }
    if (sink && vm.getTop() >= 1) sink(vm.getString(0));
    return 0;
}

// Hands a script one of the interpreter's arguments by zero-based index. A wrong argument count or
// a type that is not int-like raises InterpreterException, while an index outside the list raises
// std::out_of_range. The value travels through setReturnValue, not through the C++ return value.
int nativeGetArgs(Interpreter& vm) {
    if (vm.getTop() != 1 || !vm.argument(0).isIntLike())
        throw interpreter::InterpreterException("The number of arguments is invalid.", "_getArgs", 0, 1);
    const int32_t i = vm.argument(0).getInt();
    if (i < 0 || static_cast<size_t>(i) >= vm.args().size()) throw std::out_of_range("invalid argument index");
    vm.setReturnValue(vm.args()[static_cast<size_t>(i)]);
    return 0;
}

// ---- StringUtils -------------------------------------------------------------------------

bool isAlpha(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 192 && c <= 255); }
bool isDigit(int32_t c) { return c >= '0' && c <= '9'; }
std::string han2zenMember(std::string text) { return han2zen(text); }

// ---- Date ------------------------------------------------------------------------------------

std::tm localNow(int64_t* ms = nullptr) {
    const int64_t now = wallClockMs();
    // The remainder is shifted so that times before 1970 also give 0 to 999. For now = -1: -1 %
    // 1000 = -1, plus 1000 is 999.
    if (ms) *ms = ((now % 1000) + 1000) % 1000;
    // Rounds down, where plain division would round towards zero. For now = -1 this gives (-1 -
    // 999) / 1000 = -1, which together with the 999 ms above is the right moment.
    const time_t seconds = static_cast<time_t>(now >= 0 ? now / 1000 : (now - 999) / 1000);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    return parts;
}
int32_t dateGetDate() { return localNow().tm_mday; }
int32_t dateGetDay() { return localNow().tm_wday; }
// tm_year counts from 1900, hence the addition. getMonth gets no such correction: tm_mon is passed
// on as it is, so January is 0. In getDay, Sunday is 0.
int32_t dateGetFullYear() { return localNow().tm_year + 1900; }
int32_t dateGetHours() { return localNow().tm_hour; }
// Each Date member reads the clock anew, so two calls in a row may describe different moments.
int32_t dateGetMilliseconds() {
    int64_t ms = 0;
    localNow(&ms);
    return static_cast<int32_t>(ms);
}
int32_t dateGetMinutes() { return localNow().tm_min; }
int32_t dateGetMonth() { return localNow().tm_mon; }
int32_t dateGetSeconds() { return localNow().tm_sec; }
// Whole seconds since the epoch, not milliseconds: 1999 ms gives 1. Floor takes times before 1970
// down as well, so -1 ms gives -1.
double dateGetTime() { return std::floor(static_cast<double>(wallClockMs()) / 1000.0); }

// ---- Math ----------------------------------------------------------------------------------

constexpr double kPi = 3.141592653589793;
double mathToRadians(double x) { return kPi * (1.0 / 180.0) * x; }
double mathToDegrees(double x) { return x * 180.0 / kPi; }
double mathCos(double x) { return std::cos(x); }
double mathTan(double x) { return std::tan(x); }
double mathSin(double x) { return std::sin(x); }
double mathAbs(double x) { return std::fabs(x); }
double mathAtan(double x) { return std::atan(x); }
double mathLog(double x) { return std::log(x); }
double mathExp(double x) { return std::exp(x); }
double mathSqrt(double x) { return std::sqrt(x); }
// Values outside [-1, 1] raise an error instead of giving NaN. A NaN argument passes the test,
// since its comparison is false, and comes back as NaN.
double mathAcos(double x) {
    if (std::fabs(x) > 1.0) throw std::out_of_range("The range of x must be [-1, 1].");
    return std::acos(x);
}
double mathAsin(double x) {
    if (std::fabs(x) > 1.0) throw std::out_of_range("The range of x must be [-1, 1].");
    return std::asin(x);
}
double mathAtan2(double y, double x) { return std::atan2(y, x); }
double mathPow(double x, double y) { return std::pow(x, y); }
// A comparison with NaN is false, so `a` is returned when either argument is NaN: (1, NaN) gives 1
// and (NaN, 1) gives NaN. mathMax behaves the same way.
double mathMin(double a, double b) { return b <= a ? b : a; }
double mathMax(double a, double b) { return b >= a ? b : a; }
// Halves go away from zero: 2.5 becomes floor(3.0) = 3 and -2.5 becomes ceil(-3.0) = -3.
int32_t mathRound(double x) { return saturateToInt(x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5)); }
int32_t mathFloor(double x) { return saturateToInt(std::floor(x)); }
int32_t mathCeil(double x) { return saturateToInt(std::ceil(x)); }
// Divides by 2^32 - 1, so the largest draw maps to 1, up to rounding. mathRandomInt needs a range
// that stays below 1 and therefore scales by 2^32.
double mathRandom() { return nextScriptRandom() * (1.0 / 4294967295.0); }
int32_t mathRandomInt(int32_t a, int32_t b) {
    // Scaled by 1/2^32, so the result never reaches b + 1.
    const double r = nextScriptRandom() * (1.0 / 4294967296.0);
    // Both ends are included: for a = 1, b = 6 the width is 6, and r * 6 + 1 lies from 1 up to but
    // not including 7. Converting `b` to double first keeps the width from overflowing: the full
    // int range gives 4294967296.
    return saturateToInt(r * (static_cast<double>(b) - a + 1.0) + a);
}
// The constants are functions because addConstant takes a function to bind, not a value.
double mathE() { return 2.71828182845905; }
double mathLn10() { return 2.302585092994046; }
double mathLn2() { return 0.6931471805599453; }
double mathLog10e() { return 0.4342944819032518; }
double mathLog2e() { return 1.4426950408889634; }
double mathSqrt2() { return 1.4142135623730951; }
double mathSqrt1_2() { return 0.7071067811865476; }
double mathPI() { return kPi; }

// ---- WinAPI --------------------------------------------------------------------------------

int32_t winFindHandleByTitle(std::u16string title) {
    auto host = windowHost();
    if (!host || host->getTitle() != title) return 0;
    return host->getHandle();
}
std::u16string winGetWindowText(int32_t handle) {
    auto host = windowHost();
    // Handle 0 is refused before the comparison, so the "not found" result of findHandleByTitle
    // can be passed on without ever matching a window.
    if (!host || handle == 0 || host->getHandle() != handle) return {};
    return host->getTitle();
}
void winSetWindowText(int32_t handle, std::u16string text) {
    auto host = windowHost();
    // An unknown handle, or no host at all, leaves everything unchanged and raises no error.
    if (host && handle != 0 && host->getHandle() == handle) host->setTitle(text);
}

// ---- the class objects ---------------------------------------------------------------------

SQClassDef<Array<OperandData>>& arrayClass() {
    // Made on first use and never deleted, so repeated calls give the same object and the pointers
    // handed to the registries stay valid. The other two container classes below work alike.
    static auto* cls = new SQClassDef<Array<OperandData>>("Array");
    return *cls;
}
SQClassDef<Object<OperandData>>& objectClass() {
    static auto* cls = new SQClassDef<Object<OperandData>>("Object");
    return *cls;
}
SQClassDef<Map<OperandData>>& dictionaryClass() {
    static auto* cls = new SQClassDef<Map<OperandData>>("Dictionary");
    return *cls;
}

}  // namespace

// May be called from several threads and any number of times: the first call registers, and the
// others wait until it has finished. Calling registerBuiltinClasses directly bypasses this and
// registers again.
void initScriptLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { registerBuiltinClasses(); });
}

// Makes the three waits callable without the "System." prefix. initScriptLibrary does not do this,
// so a program that wants the bare names has to call it as well.
void registerGlobalWaits() {
    registerGlobalFunction(scriptWait, "wait");
    registerGlobalFunction(scriptWaitFrame, "waitFrame");
    registerGlobalFunction(scriptWaitKey, "waitKey");
}

void registerBuiltinClasses() {
    // The class objects live for the whole process; a second registration reuses them.
    static bool made = false;
    static SQClassDef<ScriptSystem>* system;
    static SQClassDef<Number>* number;
    static SQClassDef<Integer>* integer;
    static SQClassDef<SCString>* string;
    static SQClassDef<StringUtils>* stringUtils;
    static SQClassDef<Date>* date;
    static SQClassDef<Math>* math;
    static SQClassDef<ScriptFile>* file;
    static SQClassDef<ScriptIniFile>* iniFile;
    static SQClassDef<WinAPI>* winApi;
    // Members are added only on the first call. The class objects are shared and outlive it, so
    // running this block again would add every member to them a second time.
    if (!made) {
        made = true;
        system = new SQClassDef<ScriptSystem>("System");
        system->addVMStaticMethod(systemSleep, "sleep", false, 1);
        system->addVMStaticMethod(scriptWait, "wait");
        system->addVMStaticMethod(scriptWaitFrame, "waitFrame");
        system->addVMStaticMethod(scriptWaitKey, "waitKey");
        for (const char* name : {"isLanguagePrimary", "toggleLanguages", "resetFlags", "save", "load"})
            system->addVMStaticMethod(scriptWait, name);

        number = new SQClassDef<Number>("Number");
        integer = new SQClassDef<Integer>("int");

        string = new SQClassDef<SCString>("String");
        // addVMMethod binds a native that receives the interpreter and reads its own arguments.
        // addMethod binds an ordinary C++ member, whose parameters an adapter fills in.
        string->addVMMethod(scriptSplit, "split");
        string->addMethod(&SCString::charAt, "charAt");
        string->addMethod(&SCString::indexOf, "indexOf");
        // A second function under a name already bound, giving the script another call form.
        // lastIndexOf, slice and substring are paired in the same way, and dropping either line of
        // a pair loses one form.
        string->addMethod(&SCString::indexOfFrom, "indexOf");
        string->addMethod(&SCString::lastIndexOf, "lastIndexOf");
        string->addMethod(&SCString::lastIndexOfFrom, "lastIndexOf");
        string->addMethod(&SCString::slice, "slice");
        string->addMethod(&SCString::sliceTo, "slice");
        string->addMethod(&SCString::isEmpty, "isEmpty");
        string->addMethod(&SCString::charCodeAt, "charCodeAt");
        string->addMethod(&SCString::getLength, "length");
        string->addMethod(&SCString::substr, "substr");
        string->addMethod(&SCString::replace, "replace");
        string->addVMMethod(scriptReplaceAll, "replaceAll");
        string->addMethod(&SCString::substring, "substring");
        string->addMethod(&SCString::substringTo, "substring");
        string->addMethod(&SCString::toLowerCase, "toLowerCase");
        string->addMethod(&SCString::toUpperCase, "toUpperCase");
        string->addMethod(&SCString::toFullWidth, "toFullWidth");
        string->addMethod(&SCString::toHalfWidth, "toHalfWidth");
        string->addStaticMethod(&SCString::fromCharCode, "fromCharCode");

        stringUtils = new SQClassDef<StringUtils>("StringUtils");
        stringUtils->addStaticMethod(isAlpha, "isAlpha");
        stringUtils->addStaticMethod(isDigit, "isDigit");
        stringUtils->addStaticMethod(han2zenMember, "han2zen");

        // An object's text: its properties in name order, one "name = text\r\n" line each.
        objectClass().addMethod(&Object<OperandData>::toString, "toString");

        SQClassDef<Array<OperandData>>& array = arrayClass();
        array.addVMMethod(scriptArrayConstructor, "constructor");
        array.addVMMethod(scriptArraySplice, "splice");
        array.addVMMethod(scriptArrayConcat, "concat");
        array.addVMMethod(scriptArrayIndexOf, "indexOf");
        array.addMethod(&Array<OperandData>::length, "length");
        array.addMethod(&Array<OperandData>::join, "join");
        // A script's push gives the new length and raises an error once the array holds
        // kMaxArrayLength elements. pop on an empty array gives a default value and no error.
        array.addMethod(&Array<OperandData>::push, "push");
        array.addMethod(&Array<OperandData>::pop, "pop");
        array.addMethod(&Array<OperandData>::toText, "toString");

        SQClassDef<Map<OperandData>>& dictionary = dictionaryClass();
        // Reading a missing key stores it with 0, so a script's get can raise size() by one.
        dictionary.addMethod(&Map<OperandData>::get, "get");
        dictionary.addVoidMethod(&Map<OperandData>::set, "set");
        dictionary.addMethod(&Map<OperandData>::size, "size");
        dictionary.addMethod(&Map<OperandData>::toText, "toString");

        date = new SQClassDef<Date>("Date");
        date->addStaticMethod(dateGetDate, "getDate");
        date->addStaticMethod(dateGetDay, "getDay");
        date->addStaticMethod(dateGetFullYear, "getFullYear");
        date->addStaticMethod(dateGetHours, "getHours");
        date->addStaticMethod(dateGetMilliseconds, "getMilliseconds");
        date->addStaticMethod(dateGetMinutes, "getMinutes");
        date->addStaticMethod(dateGetMonth, "getMonth");
        date->addStaticMethod(dateGetSeconds, "getSeconds");
        date->addStaticMethod(dateGetTime, "getTime");

        Locale::MyClassDef<Locale>& locale = localeClass();
        locale.addVoidMethod(&Locale::constructor, "constructor");
        locale.addMethod(&Locale::getLanguageName, "getLanguageName");
        locale.addMethod(&Locale::toString, "toString");
        locale.addStaticMethod(localeGetDefault, "getDefault");
        // Each use refers to the one permanent record, so no new Locale is made for it.
        locale.addConstant(localeJapanese, "JAPANESE", "Object");

        math = new SQClassDef<Math>("Math");
        math->addStaticMethod(mathToRadians, "toRadians");
        math->addStaticMethod(mathToDegrees, "toDegrees");
        math->addStaticMethod(mathCos, "cos");
        math->addStaticMethod(mathTan, "tan");
        math->addStaticMethod(mathSin, "sin");
        math->addStaticMethod(mathAbs, "abs");
        math->addStaticMethod(mathAtan, "atan");
        math->addStaticMethod(mathLog, "log");
        math->addStaticMethod(mathExp, "exp");
        math->addStaticMethod(mathSqrt, "sqrt");
        math->addStaticMethod(mathAcos, "acos");
        math->addStaticMethod(mathAcos, "acos");
        math->addStaticMethod(mathAsin, "asin");
        math->addStaticMethod(mathAtan2, "atan2");
        math->addStaticMethod(mathPow, "pow");
        math->addStaticMethod(mathMin, "min");
        math->addStaticMethod(mathMax, "max");
        math->addStaticMethod(mathRound, "round");
        math->addStaticMethod(mathFloor, "floor");
        math->addStaticMethod(mathCeil, "ceil");
        math->addStaticMethod(mathRandom, "random");
        math->addStaticMethod(mathRandomInt, "randomInt");
        math->addConstant(mathE, "E", "Number");
        math->addConstant(mathLn10, "LN10", "Number");
        math->addConstant(mathLn2, "LN2", "Number");
        math->addConstant(mathLog10e, "LOG10E", "Number");
        math->addConstant(mathLog2e, "LOG2E", "Number");
        math->addConstant(mathSqrt2, "SQRT2", "Number");
        math->addConstant(mathSqrt1_2, "SQRT1_2", "Number");
        math->addConstant(mathPI, "PI", "Number");

        file = new SQClassDef<ScriptFile>("File");
        file->addStaticMethod(scriptReadText, "readText");
        file->addVMStaticMethod(scriptWriteText, "writeText");

        iniFile = new SQClassDef<ScriptIniFile>("IniFile");
        iniFile->addStaticMethod(scriptIniRead, "read");
        iniFile->addStaticVoidMethod(scriptIniWrite, "write");
        iniFile->addStaticVoidMethod(scriptIniEraseKey, "eraseKey");
        iniFile->addStaticVoidMethod(scriptIniEraseSection, "eraseSection");

        winApi = new SQClassDef<WinAPI>("WinAPI");
        winApi->addStaticMethod(scriptShellExecute, "ShellExecute");
        winApi->addStaticMethod(winFindHandleByTitle, "findHandleByTitle");
        winApi->addStaticMethod(winGetWindowText, "GetWindowText");
        winApi->addStaticVoidMethod(winSetWindowText, "SetWindowText");
    }

    // From here on the code runs on every call, with the same class objects each time. The three
    // container classes go into both registries, here and again through registerScriptClass below.
    registerBuiltinClass(&arrayClass());
    registerBuiltinClass(&objectClass());
    registerBuiltinClass(&dictionaryClass());
    registerScriptClass(system);
    registerGlobalFunction(nativeMessageBox, "MB");
    registerGlobalFunction(nativeTrace, "trace");
    registerGlobalFunction(nativeTrace, "exit");
    registerGlobalFunction(nativeGetArgs, "_getArgs");
    registerScriptClass(&objectClass());
    registerScriptClass(number);
    registerScriptClass(integer);
    registerScriptClass(string);
    registerScriptClass(stringUtils);
    registerScriptClass(&arrayClass());
    registerScriptClass(&dictionaryClass());
    registerScriptClass(date);
    registerScriptClass(&localeClass());
    registerScriptClass(math);
    registerScriptClass(file);
    registerScriptClass(iniFile);
    registerScriptClass(winApi);
}

// Lets other code add its own natives to the script's System class. System must already be
// registered: if the lookup finds nothing, or a class of another type, the cast gives null and the
// function is silently not added. The addition goes to the shared class object, so a later
// registerBuiltinClasses keeps it.
void addSystemStaticFunction(int (*function)(Interpreter& vm), const std::string& name) {
    if (auto* system = dynamic_cast<SQClassDef<ScriptSystem>*>(findScriptClass("System")))
        system->addVMStaticMethod(function, name);
}
