#pragma once
// The script value: every stack slot, argument, array element and table property is one
// OperandData of 16 bytes (type, name index, an 8-byte payload). Texts are shared immutable
// UTF-16 buffers (SCString), so copying a value never copies text; object values point at a
// small record that the interpreter owns.
#include <cstdint>
#include <string>
#include <string_view>

class ClassInterface;
template <class V> class Object;
template <class V> class Array;
struct OperandData;

enum OperandType : int32_t {
    VM_UNDEF = 0,
    VM_UNDEF_INT = 1,
    VM_INT = 2,
    VM_STRING = 3,
    VM_NUMBER = 4,
    VM_BOOL = 5,
    VM_FUNCTION = 6,
    VM_ARRAY = 7,
    VM_TABLE = 8,
    VM_OBJECT = 9,
    VM_USERPTR = 10,
    VM_MEMBER = 11,
    VM_INDEXCOUNT = 12,
};

// Immutable shared text of a String value; what the script class "String" binds. The code
// units follow the header in the same allocation. The reference count is not atomic: a value
// is only ever used by the one thread that runs at a time (script threads hand over to the
// main thread).
class SCString {
public:
    // A fresh empty text with one reference (what `new` of the binding makes).
    SCString() = default;
    SCString(const SCString&) = delete;
    SCString& operator=(const SCString&) = delete;

    // New buffers with one reference.
    static SCString* make(std::u16string_view text);
    static SCString* concat(std::u16string_view a, std::u16string_view b);

    void retain() { ++refs; }
    void release() {
        if (--refs == 0) destroy(this);
    }
    int32_t length() const { return static_cast<int32_t>(size); }
    const char16_t* data() const { return reinterpret_cast<const char16_t*>(this + 1); }
    std::u16string_view view() const { return {data(), size}; }

    // Members bound for scripts; positions count UTF-16 code units from 0.
    std::u16string charAt(int32_t i) const;
    int32_t indexOf(const std::u16string& s) const;
    int32_t indexOfFrom(const std::u16string& s, int32_t from) const;
    int32_t lastIndexOf(const std::u16string& s) const;
    int32_t lastIndexOfFrom(const std::u16string& s, int32_t from) const;
    std::u16string slice(int32_t start) const;
    std::u16string sliceTo(int32_t start, int32_t end) const;
    bool isEmpty() const { return size == 0; }
    int32_t charCodeAt(int32_t i) const;
    int32_t getLength() const { return length(); }
    std::u16string substr(int32_t start, int32_t count) const;
    std::u16string replace(int32_t start, int32_t count, const std::u16string& text) const;
    std::u16string substring(int32_t a) const;
    std::u16string substringTo(int32_t a, int32_t b) const;
    std::u16string toLowerCase() const;
    std::u16string toUpperCase() const;
    std::u16string toFullWidth() const;
    std::u16string toHalfWidth() const;
    static std::u16string fromCharCode(int32_t code);

private:
    static SCString* allocate(size_t length);
    static void destroy(SCString* text);
    char16_t* mutableData() { return reinterpret_cast<char16_t*>(this + 1); }

    int32_t refs = 1;
    uint32_t size = 0;
};
static_assert(sizeof(SCString) == 8, "the code units follow an 8-byte header");

// What an object value (types 7 to 10) points at. Records of arrays, tables and objects made by
// a program belong to its interpreter's object list; records of host instances to the
// interpreter that received them; a few (the process-wide Locales) live for the whole run.
struct ObjectRecord {
    ClassInterface* classDef = nullptr;
    void* instance = nullptr;
    // The script values the instance holds (containers), for the collector and the text
    // form; null when it holds none.
    Object<OperandData>* values = nullptr;
    bool marked = false;
};

struct OperandData {
    int32_t type = VM_INT;
    int32_t nameIndex = -1;
    union Payload {
        int32_t i;
        double d;
        bool b;
        SCString* s;
        ObjectRecord* o;
        int64_t raw;
    } u;

    OperandData() { u.raw = 0; }
    OperandData(int32_t i) { set(VM_INT, i); }  // NOLINT: ints convert implicitly
    explicit OperandData(double d) : type(VM_NUMBER) { u.d = d; }
    static OperandData boolean(bool b) {
        OperandData v;
        v.type = VM_BOOL;
        v.u.raw = 0;
        v.u.b = b;
        return v;
    }
    static OperandData number(double d) { return OperandData(d); }
    // String values (the first takes over one reference of the buffer).
    static OperandData adopt(SCString* text) {
        OperandData v;
        v.type = VM_STRING;
        v.u.s = text;
        return v;
    }
    explicit OperandData(std::u16string_view text) : type(VM_STRING) { u.s = SCString::make(text); }
    explicit OperandData(const char16_t* text) : OperandData(std::u16string_view(text)) {}
    static OperandData fromUtf8(std::string_view text);
    // Object value of type 7 to 10 on a record.
    static OperandData object(int32_t type, ObjectRecord* record) {
        OperandData v;
        v.type = type;
        v.u.o = record;
        return v;
    }
    // Marker of type 11 or 12, or any type with an int payload.
    static OperandData marker(int32_t type, int32_t value) {
        OperandData v;
        v.set(type, value);
        return v;
    }

    OperandData(const OperandData& other) : type(other.type), nameIndex(other.nameIndex), u(other.u) {
        if (type == VM_STRING) u.s->retain();
    }
    OperandData(OperandData&& other) noexcept : type(other.type), nameIndex(other.nameIndex), u(other.u) {
        other.type = VM_INT;
        other.u.raw = 0;
    }
    // Inlined everywhere: the machine's loop copies values in every other instruction.
    [[gnu::always_inline]] OperandData& operator=(const OperandData& other) {
        if (other.type == VM_STRING) other.u.s->retain();
        if (type == VM_STRING) u.s->release();
        type = other.type;
        nameIndex = other.nameIndex;
        u = other.u;
        return *this;
    }
    OperandData& operator=(OperandData&& other) noexcept {
        if (this != &other) {
            if (type == VM_STRING) u.s->release();
            type = other.type;
            nameIndex = other.nameIndex;
            u = other.u;
            other.type = VM_INT;
            other.u.raw = 0;
        }
        return *this;
    }
    ~OperandData() {
        if (type == VM_STRING) u.s->release();
    }

    // Replaces the value by a plain int (or another int-payload type), keeping nameIndex.
    [[gnu::always_inline]] void set(int32_t newType, int32_t value) {
        if (type == VM_STRING) u.s->release();
        type = newType;
        u.raw = 0;
        u.i = value;
    }
    void setNumber(double d) {
        if (type == VM_STRING) u.s->release();
        type = VM_NUMBER;
        u.d = d;
    }
    void setBoolean(bool b) {
        if (type == VM_STRING) u.s->release();
        type = VM_BOOL;
        u.raw = 0;
        u.b = b;
    }
    void assign(const OperandData& other) { *this = other; }

    bool isIntLike() const { return type == VM_INT || type == VM_UNDEF_INT; }
    bool isObject() const { return type >= VM_ARRAY && type <= VM_USERPTR; }
    int32_t getType() const { return type; }
    int32_t getInt() const { return u.i; }

    // The class of an object value; null for plain values.
    ClassInterface* getClassDef() const { return isObject() ? u.o->classDef : nullptr; }
    // The buffer of a String, the instance of an object value, else null.
    void* getInstance() const {
        if (type == VM_STRING) return u.s;
        return isObject() ? u.o->instance : nullptr;
    }
    Array<OperandData>* getArray() const;
    Object<OperandData>* getTable() const;
    const SCString* getText() const { return type == VM_STRING ? u.s : nullptr; }

    double toNumber() const {
        if (isIntLike()) return u.i;
        if (type == VM_NUMBER) return u.d;
        return otherToNumber();
    }
    int32_t toInt() const { return isIntLike() ? u.i : saturatedInt(); }
    int64_t toInt64() const;
    bool isZero() const {
        if (isIntLike()) return u.i == 0;
        if (type == VM_BOOL) return !u.b;
        return toNumber() == 0.0;
    }
    std::u16string toString() const;
    // The text of a String value without a copy; for other values use toString().
    std::u16string_view stringView() const { return u.s->view(); }
    // CAST: converts to the type code (Number to int saturates).
    void cast(int32_t target);

    static const char* getTypeName(int32_t type);
    std::string getClassName() const;

private:
    double otherToNumber() const;
    int32_t saturatedInt() const;
};
static_assert(sizeof(OperandData) == 16, "a script value is 16 bytes");

// Conversions shared by the values, the library and the binding.
// Double to int32: truncation toward zero, saturating, NaN gives 0.
int32_t saturateToInt(double d);
int64_t saturateToInt64(double d);
// Leading blanks, sign, digits, fraction, exponent; 0 when the text starts with no number.
double parseScriptNumber(std::u16string_view text);
// "%.16f" without the C locale, at most 64 characters; "nan", "inf", "-inf".
std::u16string formatScriptNumber(double d);

// The first / last place of `needle` in `text` at or after / at or before `from` (npos when
// none), as std::u16string_view's find and rfind answer, with the work charged to the running
// script's budget as it goes (a search of a long text ends with the budget).
size_t findScriptText(std::u16string_view text, std::u16string_view needle, size_t from);
size_t findScriptTextBackward(std::u16string_view text, std::u16string_view needle, size_t from);

// Operator rules of the instruction set; S is changed in place.
void scriptAdd(OperandData& s, const OperandData& t);
bool scriptEquals(const OperandData& s, const OperandData& t);
// Sign of the ordering of S against T (-1, 0, 1); NaN compares as unordered (every relation
// but != false).
int scriptCompare(const OperandData& s, const OperandData& t, bool& unordered);
