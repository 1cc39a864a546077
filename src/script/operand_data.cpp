/*
 * Implements the values a script works with: reference text blocks, conversions between value
 * types, and the add, equality and ordering operators. New text blocks come from
 * SCString::allocate, which charges the run's work budget and script memory, and destroy gives the
 * memory charge back. Conversions meet in a few helpers that saturate, parse or format numbers,
 * and the operators build on them. In the operators the left operand's type is looked at first, so
 * swapping the sides can change the result.
 */
#include "script/operand_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "foundation/text_conversion.h"
#include "foundation/utilities.h"
#include "script/class_interface.h"
#include "script/script_budget.h"
#include "script/script_containers.h"

void throwArrayTooLarge() { throw std::length_error("Exception: array is too large"); }
void throwStringTooLong() { throw std::length_error("string is too long"); }

// ---- SCString -------------------------------------------------------------------------

namespace {

// What a text of that length holds of script memory: its block and the allocator's word.
size_t heldBytes(size_t length) { return sizeof(SCString) + length * sizeof(char16_t) + 16; }

}  // namespace

// Makes a block with room for the text directly behind the header. The characters are left unset,
// so the caller must fill all of them, as make and concat do.
SCString* SCString::allocate(size_t length) {
    // The limit is checked first, before the length enters the size arithmetic below and the
    // 32-bit size field.
    if (length > kMaxStringLength) throwStringTooLong();
    // The copy into the new text is charged to the run's budget, its bytes to script memory.
    chargeScriptWork(length);
    // Memory is charged before the block is requested, so a failed request has to give back
    // exactly the same amount.
    chargeScriptMemory(heldBytes(length));
    void* memory;
    try {
        memory = ::operator new(sizeof(SCString) + length * sizeof(char16_t));
    } catch (...) {
        releaseScriptMemory(heldBytes(length));
        throw;
    }
    SCString* text = new (memory) SCString();
    // destroy works out the amount to release from this field, so it must not change during the
    // block's life.
    text->size = static_cast<uint32_t>(length);
    return text;
}

// The size is read before the destructor ends the object's life. The block came from plain
// operator new with extra room, so the destructor and the matching operator delete are called
// separately.
void SCString::destroy(SCString* text) {
    releaseScriptMemory(heldBytes(text->size));
    text->~SCString();
    ::operator delete(static_cast<void*>(text));
}

SCString* SCString::make(std::u16string_view text) {
    SCString* result = allocate(text.size());
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!text.empty()) std::memcpy(result->mutableData(), text.data(), text.size() * sizeof(char16_t));
    return result;
}

SCString* SCString::concat(std::u16string_view a, std::u16string_view b) {
    SCString* result = allocate(a.size() + b.size());
    if (!a.empty()) std::memcpy(result->mutableData(), a.data(), a.size() * sizeof(char16_t));
    if (!b.empty()) std::memcpy(result->mutableData() + a.size(), b.data(), b.size() * sizeof(char16_t));
    return result;
}

namespace {

[[noreturn]] void outOfRange() { throw std::out_of_range("invalid string position"); }

}  // namespace

std::u16string SCString::charAt(int32_t i) const {
    // An index equal to the length is refused here, while substr, replace and sliceTo accept it as
    // a start.
    if (i < 0 || i >= length()) outOfRange();
    return std::u16string(1, data()[i]);
}

namespace {

// Starting places a search looks at between two charges: with the needle's length, the most a
// chunk may compare.
constexpr size_t kSearchChunk = 1 << 16;

// The needle must not be empty, since its length is the divisor; both searches return before this
// for an empty one. A needle of 4 units gives 16384 places per chunk, and one longer than 65536
// gives a single place.
size_t searchSpan(size_t needleLength) { return std::max<size_t>(1, kSearchChunk / needleLength); }

}  // namespace

// Searches forward chunk by chunk, so that a long search is charged in steps and a match found
// early costs only the chunks looked at.
size_t findScriptText(std::u16string_view text, std::u16string_view needle, size_t from) {
    if (from > text.size()) return std::u16string_view::npos;
    if (needle.empty()) return from;
    // The subtraction cannot wrap, because from was checked against the size above.
    if (needle.size() > text.size() - from) return std::u16string_view::npos;
    const size_t last = text.size() - needle.size();
    const size_t span = searchSpan(needle.size());
    for (size_t start = from; start <= last; start += span) {
        const size_t count = std::min(span, last - start + 1);
        // The chunk's worst case (every place compared in full) is charged before it is searched.
        chargeScriptWork(count * needle.size());
        // The window reaches needle.size() - 1 units past the last starting place, so a match
        // across a chunk border is not missed. With a needle of 3 the span is 21845 and the first
        // full window holds 21847 units.
        const size_t found = text.substr(start, count + needle.size() - 1).find(needle);
        if (found != std::u16string_view::npos) return start + found;
        // Fewer than span places from start to last means this chunk already covered the last one.
        if (last - start < span) break;
    }
    return std::u16string_view::npos;
}

// Mirror of findScriptText: chunks run from the highest allowed start down to 0, and rfind picks
// the last match within each.
size_t findScriptTextBackward(std::u16string_view text, std::u16string_view needle, size_t from) {
    if (needle.size() > text.size()) return std::u16string_view::npos;
    // A from beyond the last place where the needle fits is pulled back to it, which is how
    // lastIndexOf can pass the largest int.
    size_t top = std::min(from, text.size() - needle.size());
    if (needle.empty()) return top;
    const size_t span = searchSpan(needle.size());
    for (;;) {
        // With a span of 21845 and top at 30000, the first chunk covers starts 8156 to 30000 and
        // the next one 0 to 8155. The comparison comes first because the subtraction would wrap
        // near 0.
        const size_t low = top >= span - 1 ? top - (span - 1) : 0;
        const size_t count = top - low + 1;
        chargeScriptWork(count * needle.size());
        const size_t found = text.substr(low, count + needle.size() - 1).rfind(needle);
        if (found != std::u16string_view::npos) return low + found;
        if (low == 0) return std::u16string_view::npos;
        top = low - 1;
    }
}

int32_t SCString::indexOf(const std::u16string& s) const { return indexOfFrom(s, 0); }

int32_t SCString::indexOfFrom(const std::u16string& s, int32_t from) const {
    // A negative start searches from the beginning, whereas lastIndexOfFrom answers -1 for it.
    if (from < 0) from = 0;
    if (from > length()) return -1;
    const size_t found = findScriptText(view(), s, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

int32_t SCString::lastIndexOf(const std::u16string& s) const { return lastIndexOfFrom(s, 2147483647); }

int32_t SCString::lastIndexOfFrom(const std::u16string& s, int32_t from) const {
    if (from < 0) return -1;
    const size_t found = findScriptTextBackward(view(), s, static_cast<size_t>(from));
    return found == std::u16string_view::npos ? -1 : static_cast<int32_t>(found);
}

std::u16string SCString::slice(int32_t start) const { return sliceTo(start, 2147483647); }

// A negative end counts back from the end of the text: on "hello", sliceTo(1, -1) takes -1 + 5 - 1
// = 3 units, "ell". An end past the text is cut to its length by substr.
std::u16string SCString::sliceTo(int32_t start, int32_t end) const {
    int64_t count;
    if (end < 0) {
        // The sum is made in 64 bits, as the three int operands could overflow 32.
        count = static_cast<int64_t>(end) + length() - start;
    } else {
        if (start > end) return {};
        count = static_cast<int64_t>(end) - start;
    }
    // An empty result is settled before the start is checked, so sliceTo(9, 3) on a short text
    // returns nothing, while a start outside the text with a positive count throws.
    if (count <= 0) return {};
    if (start < 0 || start > length()) outOfRange();
    return std::u16string(view().substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

int32_t SCString::charCodeAt(int32_t i) const {
    if (i < 0 || i >= length()) outOfRange();
    return data()[i];
}

std::u16string SCString::substr(int32_t start, int32_t count) const {
    if (start < 0 || start > length()) outOfRange();
    // A negative count would turn into a huge size_t in the cast and take the whole rest of the
    // text.
    if (count < 0) count = 0;
    return std::u16string(view().substr(static_cast<size_t>(start), static_cast<size_t>(count)));
}

std::u16string SCString::replace(int32_t start, int32_t count, const std::u16string& text) const {
    if (start < 0 || start > length()) outOfRange();
    // As in substr, this keeps a negative count from replacing everything after start. With start
    // at the length, the new text is appended.
    if (count < 0) count = 0;
    std::u16string out(view());
    out.replace(static_cast<size_t>(start), static_cast<size_t>(count), text);
    return out;
}

std::u16string SCString::substring(int32_t a) const { return substringTo(a, 2147483647); }

// Never throws for its arguments: negatives become 0, reversed bounds are swapped, and a start
// past the end gives empty text. On "hello", substringTo(4, 1) becomes 1 to 4 and gives "ell".
std::u16string SCString::substringTo(int32_t a, int32_t b) const {
    if (a < 0) a = 0;
    if (b < 0) b = 0;
    if (b < a) std::swap(a, b);
    if (a > length()) return {};
    return std::u16string(view().substr(static_cast<size_t>(a), static_cast<size_t>(b - a)));
}

std::u16string SCString::toLowerCase() const {
    std::u16string out(view());
    // Only ASCII letters change; other characters stay as they are, and so does the length.
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    return out;
}

std::u16string SCString::toUpperCase() const {
    std::u16string out(view());
    for (char16_t& c : out)
        if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    return out;
}

std::u16string SCString::toFullWidth() const { return ::toFullWidth(view()); }
std::u16string SCString::toHalfWidth() const { return ::toHalfWidth(view()); }

std::u16string SCString::fromCharCode(int32_t code) {
    // Only the low 16 bits count: 65601 is 0x10041 and gives the unit 0x41, "A".
    return std::u16string(1, static_cast<char16_t>(static_cast<uint32_t>(code) & 0xFFFF));
}

// ---- conversions ------------------------------------------------------------------------

int32_t saturateToInt(double d) {
    // NaN would fail both range tests below and reach the cast, which is undefined for it.
    if (std::isnan(d)) return 0;
    // Casting a double outside the int range is undefined, so the ends are cut first: 3e9 gives
    // 2147483647. Values inside are truncated toward zero, so -2.9 gives -2.
    if (d >= 2147483647.0) return 2147483647;
    if (d <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(d);
}

int64_t saturateToInt64(double d) {
    if (std::isnan(d)) return 0;
    // This literal rounds to 2^63 as a double, so the test catches that value too, which is one
    // more than int64_t holds.
    if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

// Reads the longest number at the front of the text and ignores what follows: " 12px" gives 12,
// and text without a leading number gives 0. The accepted characters are copied as ASCII into a
// buffer for from_chars, while the sign is kept apart and applied at the end.
double parseScriptNumber(std::u16string_view text) {
    size_t i = 0;
    auto blank = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (i < text.size() && blank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    char buffer[128];
    size_t n = 0;
    bool digits = false;
    bool nonZero = false;
    auto take = [&](char16_t c) {
        if (n < sizeof(buffer) - 8) buffer[n++] = static_cast<char>(c);
    };
    int64_t droppedIntDigits = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        digits = true;
        if (text[i] != u'0') nonZero = true;
        // The first 100 integer digits are kept, and each further one only raises the exponent: a
        // 1 followed by 120 zeros is read as 100 digits with exponent 21.
        if (n < 100)
            take(text[i]);
        else
            ++droppedIntDigits;
        ++i;
    }
    if (i < text.size() && text[i] == u'.') {
        size_t j = i + 1;
        bool fractionDigits = false;
        std::string fraction;
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
            fractionDigits = true;
            if (text[j] != u'0') nonZero = true;
            if (fraction.size() < 20) fraction += static_cast<char>(text[j]);
            ++j;
        }
        // A point counts only with a digit on at least one side, so "5." gives 5, ".5" is written
        // as "0.5", and a lone "." gives 0.
        if (fractionDigits || digits) {
            digits = digits || fractionDigits;
            if (n == 0) take(u'0');
            take(u'.');
            for (char c : fraction) take(static_cast<char16_t>(c));
            i = j;
        }
    }
    if (!digits) return 0.0;
    int64_t exponent = droppedIntDigits;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        size_t j = i + 1;
        bool expNegative = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) expNegative = text[j++] == u'-';
        // An exponent mark without digits is not part of the number: "2e" and "2e+" both give 2.
        if (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
            int64_t e = 0;
            while (j < text.size() && text[j] >= u'0' && text[j] <= u'9') {
                // Further exponent digits are read but no longer added once e reaches 100000, so a
                // long run of them cannot overflow; the clamp below then bounds the total.
                if (e < 100000) e = e * 10 + (text[j] - u'0');
                ++j;
            }
            exponent += expNegative ? -e : e;
        }
    }
    if (exponent != 0) {
        if (exponent > 100000) exponent = 100000;
        if (exponent < -100000) exponent = -100000;
        const std::string e = "e" + std::to_string(exponent);
        for (char c : e) take(static_cast<char16_t>(c));
    }
    double value = 0.0;
    const auto result = std::from_chars(buffer, buffer + n, value, std::chars_format::general);
    // from_chars reports numbers too large and too small with the same error, so the exponent's
    // sign tells them apart: "1e400" gives infinity, "1e-400" gives 0.
    if (result.ec == std::errc::result_out_of_range)
        value = (nonZero && exponent > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

std::u16string formatScriptNumber(double d) {
    if (std::isnan(d)) return u"nan";
    if (std::isinf(d)) return d < 0 ? u"-inf" : u"inf";
    // The largest double has 309 integer digits; with sign, point and 16 decimals that makes 327
    // characters, so the buffer suffices. Trailing zeros stay: 1.5 gives "1.5000000000000000".
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), d, std::chars_format::fixed, 16);
    size_t n = result.ec == std::errc() ? static_cast<size_t>(result.ptr - buffer) : 0;
    if (n > 64) n = 64;
    std::u16string out(n, u'0');
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(buffer[i]);
    return out;
}

OperandData OperandData::fromUtf8(std::string_view text) { return OperandData(std::u16string_view(toWide(text))); }

Array<OperandData>* OperandData::getArray() const {
    // The cast rests on the rule that a VM_ARRAY record's container is an Array; other types give
    // null.
    return type == VM_ARRAY ? static_cast<Array<OperandData>*>(u.o->values) : nullptr;
}

Object<OperandData>* OperandData::getTable() const { return type == VM_TABLE ? u.o->values : nullptr; }

double OperandData::otherToNumber() const {
    switch (type) {
    case VM_UNDEF_INT:
    case VM_INT: return u.i;
    // Parsing may read the entire text, so its length is charged to the run first.
    case VM_STRING: chargeScriptWork(u.s->view().size()); return parseScriptNumber(u.s->view());
    case VM_NUMBER: return u.d;
    case VM_BOOL: return u.b ? 1.0 : 0.0;
    // An array counts as its number of elements, and its record must have a container here.
    case VM_ARRAY: return static_cast<double>(getArray()->elements.size());
    case VM_USERPTR:
        // Only the low 32 bits of the instance's address are kept, read as a signed int.
        return static_cast<double>(static_cast<int32_t>(reinterpret_cast<uintptr_t>(u.o->instance)));
    case VM_TABLE:
    case VM_OBJECT: return 0.0;
    default: return u.i;
    }
}

int32_t OperandData::saturatedInt() const { return saturateToInt(toNumber()); }

int64_t OperandData::toInt64() const {
    // Integers are returned directly, without the detour through double.
    if (isIntLike()) return u.i;
    return saturateToInt64(toNumber());
}

namespace {

// The decimal digits of i written at the end of a buffer of 11 units; the first unit's place.
char16_t* writeDecimal(int32_t i, char16_t* end) {
    // Negating in unsigned arithmetic also covers -2147483648, whose magnitude does not fit an
    // int32_t. Sign and ten digits fill the 11 units exactly.
    uint32_t magnitude = i < 0 ? 0u - static_cast<uint32_t>(i) : static_cast<uint32_t>(i);
    char16_t* at = end;
    // The body runs once even for 0, which therefore yields "0"; digits come out last first, hence
    // the writing from the end.
    do {
        *--at = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (i < 0) *--at = u'-';
    return at;
}

std::u16string decimal(int32_t i) {
    char16_t buffer[11];
    const char16_t* first = writeDecimal(i, buffer + 11);
    return std::u16string(first, static_cast<size_t>(buffer + 11 - first));
}

}  // namespace

std::u16string OperandData::toString() const {
    switch (type) {
    case VM_UNDEF_INT: return u"0";
    case VM_INT: return decimal(u.i);
    case VM_STRING: chargeScriptWork(u.s->view().size()); return std::u16string(u.s->view());
    case VM_NUMBER: return formatScriptNumber(u.d);
    case VM_BOOL: return u.b ? u"true" : u"false";
    case VM_ARRAY:
    // An array whose record has no container also prints as "table".
    case VM_TABLE: return u.o->values ? u.o->values->toString() : std::u16string(u"table");
    case VM_OBJECT:
    case VM_USERPTR:
        if (u.o->classDef) return u.o->classDef->toString(u.o->instance);
        return toWide(getTypeName(type));
    default: return toWide(getTypeName(type));
    }
}

// Changes the value in place. Numbers, integers and booleans convert among each other by value;
// the remaining pairs are settled by the rules after the switch, in an order that matters because
// each one excludes cases from the next.
void OperandData::cast(int32_t target) {
    switch (type) {
    case VM_NUMBER: {
        // The number is copied out first, because storing the new value overwrites the payload it
        // came from.
        const double d = u.d;
        if (target == VM_INT || target == VM_UNDEF_INT) {
            set(target, saturateToInt(d));
            return;
        }
        if (target == VM_BOOL) {
            // The fraction is dropped before the test, so 0.5 becomes false and 1.5 true.
            setBoolean(std::trunc(d) != 0.0);
            return;
        }
        break;
    }
    case VM_UNDEF_INT:
    case VM_INT:
    case VM_BOOL: {
        // A boolean is read through its own member and turned into 0 or 1, so the three types
        // share the code below.
        const int32_t i = type == VM_BOOL ? (u.b ? 1 : 0) : u.i;
        if (target == VM_BOOL) {
            setBoolean(i != 0);
            return;
        }
        if (target == VM_NUMBER) {
            setNumber(i);
            return;
        }
        if (target == VM_INT || target == VM_UNDEF_INT) {
            set(target, i);
            return;
        }
        break;
    }
    default: break;
    }
    if (target == type) return;
    // Any other cast only relabels the value; a payload that is a pointer is not carried over
    // into a plain type, and nothing becomes a pointer type it was not.
    const bool pointerTarget = target == VM_STRING || (target >= VM_ARRAY && target <= VM_USERPTR);
    // A cast to VM_STRING gives empty text and not the value's digits. For the other pointer types
    // the value stays as it was, so afterwards type may differ from target.
    if (pointerTarget) {
        if (target == VM_STRING) *this = OperandData(std::u16string_view());
        return;
    }
    const bool pointerPayload = type == VM_STRING || isObject();
    // The old payload is a pointer and must not be read as a plain value; text is not parsed
    // either, so "12" cast to VM_INT gives 0.
    if (pointerPayload) {
        set(target, 0);
        return;
    }
    // Targets int, boolean and number were handled above; for what is left, the double is stored
    // as a saturated integer so its bits are not reinterpreted.
    if (type == VM_NUMBER) {
        set(target, saturateToInt(u.d));
        return;
    }
    if (target == VM_NUMBER) {
        setNumber(u.i);
        return;
    }
    type = target;
}

const char* OperandData::getTypeName(int32_t type) {
    switch (type) {
    case VM_INT: return "int";
    case VM_STRING: return "string";
    case VM_NUMBER: return "number";
    case VM_BOOL: return "boolean";
    case VM_FUNCTION: return "function";
    case VM_ARRAY: return "array";
    case VM_TABLE: return "table";
    case VM_OBJECT: return "object";
    case VM_USERPTR: return "userptr";
    default: return "undefined";
    }
}

// Names the class behind the value, unlike getTypeName, which names the type tag. Tables, objects
// and userptrs ask their record's class and fall back to "Object" without one.
std::string OperandData::getClassName() const {
    switch (type) {
    case VM_UNDEF_INT:
    case VM_INT: return "int";
    case VM_STRING: return "String";
    case VM_NUMBER: return "Number";
    case VM_BOOL: return "Boolean";
    case VM_ARRAY: return "Array";
    case VM_TABLE:
    case VM_OBJECT:
    case VM_USERPTR: return u.o->classDef ? u.o->classDef->getName() : "Object";
    default: return "Object";
    }
}

// ---- operators ----------------------------------------------------------------------------

void scriptAdd(OperandData& s, const OperandData& t) {
    switch (s.type) {
    case VM_UNDEF_INT:
    case VM_INT: {
        // Adding as unsigned makes overflow wrap around instead of being undefined: 2147483647 + 1
        // gives -2147483648.
        const uint32_t sum = static_cast<uint32_t>(s.u.i) + static_cast<uint32_t>(t.toInt());
        s.set(VM_INT, static_cast<int32_t>(sum));
        return;
    }
    case VM_STRING: {
        SCString* joined;
        if (t.type == VM_STRING) {
            // The joined text is complete before s is replaced, so s and t may be the same value.
            joined = SCString::concat(s.u.s->view(), t.u.s->view());
        } else if (t.isIntLike()) {
            // An int's digits without a text of their own ("ab" + j).
            char16_t digits[11];
            const char16_t* first = writeDecimal(t.u.i, digits + 11);
            joined = SCString::concat(s.u.s->view(), std::u16string_view(first, static_cast<size_t>(digits + 11 - first)));
        } else {
            // The temporary from toString lives until the end of this statement, long enough for
            // concat to copy it.
            joined = SCString::concat(s.u.s->view(), t.toString());
        }
        // The name index belongs to the operand and not to the text, so it is carried over the
        // assignment.
        const int32_t name = s.nameIndex;
        s = OperandData::adopt(joined);
        s.nameIndex = name;
        return;
    }
    case VM_NUMBER: s.u.d += t.toNumber(); return;
    // Any other left type leaves s unchanged.
    default: return;
    }
}

namespace {
// Decides whether text on the left is compared as a number: against 10, "10" is parsed and
// matches, although the formatted text of 10.0 would differ.
bool numericOperand(const OperandData& t) { return t.isIntLike() || t.type == VM_NUMBER; }
}  // namespace

bool scriptEquals(const OperandData& s, const OperandData& t) {
    if (s.isIntLike()) {
        if (t.isIntLike()) return s.u.i == t.u.i;
        return t.toNumber() == static_cast<double>(s.u.i);
    }
    if (s.type == VM_STRING && !numericOperand(t)) {
        if (t.type == VM_STRING) {
            // Two values sharing one block are equal without comparing or charging.
            if (s.u.s == t.u.s) return true;
            chargeScriptWork(std::min(s.stringView().size(), t.stringView().size()));
            return s.stringView() == t.stringView();
        }
        return s.stringView() == t.toString();
    }
    if ((s.type == VM_OBJECT || s.type == VM_USERPTR) && s.u.o->classDef) {
        // A class's comparator reads both sides as its own instances, so it only ever sees
        // another instance of that class; anything else is equal only when it is the same one.
        const bool sameKind = (t.type == VM_OBJECT || t.type == VM_USERPTR) && t.u.o->classDef &&
                              t.u.o->classDef->isKindOf(s.u.o->classDef);
        // With unrelated classes, two null instances do not count as equal.
        if (!sameKind) return s.u.o->instance && s.u.o->instance == t.getInstance();
        return s.u.o->classDef->equals(s.u.o->instance, t.getInstance());
    }
    // The remaining pairs compare by numeric value, where an array stands for its element count
    // and NaN equals nothing.
    return s.toNumber() == t.toNumber();
}

// Returns -1, 0 or 1. A 0 means equal only while unordered is false, so callers have to look at
// both.
int scriptCompare(const OperandData& s, const OperandData& t, bool& unordered) {
    unordered = false;
    if (s.type == VM_STRING && !numericOperand(t)) {
        // Holds the converted text that b points into, so it must live as long as b.
        const std::u16string other = t.type == VM_STRING ? std::u16string() : t.toString();
        const std::u16string_view b = t.type == VM_STRING ? t.stringView() : std::u16string_view(other);
        chargeScriptWork(std::min(s.stringView().size(), b.size()));
        // Text is ordered by its 16-bit units, so "10" comes before "9", while "10" against the
        // number 9 is compared numerically below and comes after.
        const int c = s.stringView().compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    if (s.isIntLike() && t.isIntLike()) return s.u.i < t.u.i ? -1 : s.u.i > t.u.i ? 1 : 0;
    const double a = s.toNumber();
    const double b = t.toNumber();
    if (a < b) return -1;
    if (a > b) return 1;
    if (a == b) return 0;
    // Reached only when a side is NaN, for which all three comparisons fail.
    unordered = true;
    return 0;
}
