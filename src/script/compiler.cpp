// The compiler's front end: state, sources and includes, the error list, node making and the
// parser driver.
#include "script/compiler.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "foundation/text_conversion.h"
#include "script/parser_glue.h"

namespace {
// Keeps the state of one compile, from source text to the tables that instructions index.
// setSource() resets that state, pushes the main source and emits the setup of "_ret"; parse()
// then runs the generated parser, which builds nodes in the arena through makeAST() and its
// relatives, and generate() works on the finished trees. Texts are queued as requests and looked
// up in one batch by resolveRequests(), so a string literal has only a provisional number until
// the parse ends. A syntax error is thrown as a report, whereas addError() collects entries that
// errorText() formats.
uint32_t textHash(std::u16string_view text) {
    const size_t hash = std::hash<std::u16string_view>()(text);
    return static_cast<uint32_t>(hash ^ (hash >> 32));
}
}  // namespace

int CodeGenerator::stringIndex(std::u16string_view text) {
    // Counts the text as new before knowing whether it is, so indexOf() has a free slot to end on.
    // With 64 slots the 32nd string still fits (32 * 2 = 64); the next lookup doubles the table.
    if ((strings.size() + 1) * 2 > slots.size()) makeSlots(strings.size() + 1);
    return indexOf(text, textHash(text));
}

int CodeGenerator::indexOf(std::u16string_view text, uint32_t hash) {
    const size_t mask = slots.size() - 1;
    // Linear probing: the mask works because the slot count is a power of two, and the loop ends
    // because at least half of the slots stay empty.
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        Slot& slot = slots[i];
        if (slot.place == 0) {
            const int index = static_cast<int>(strings.size());
            strings.emplace_back(text);
            slot = Slot{hash, static_cast<uint32_t>(index) + 1};
            return index;
        }
        // The stored hash is compared first, so the strings themselves are read only when the
        // hashes agree.
        if (slot.hash == hash && strings[slot.place - 1] == text) return static_cast<int>(slot.place - 1);
    }
}

// Rebuilds the index from `strings`, whose order and indices stay as they are. Entries added by
// indexOf() are distinct, so the refill looks for a free slot without comparing texts. For 100
// texts the size goes 64, 128, 256, the first that is at least 200.
void CodeGenerator::makeSlots(size_t texts) {
    size_t size = 64;
    while (size < texts * 2) size *= 2;
    slots.assign(size, Slot{});
    const size_t mask = size - 1;
    for (size_t index = 0; index < strings.size(); ++index) {
        const uint32_t hash = textHash(strings[index]);
        size_t i = hash & mask;
        while (slots[i].place != 0) i = (i + 1) & mask;
        slots[i] = Slot{hash, static_cast<uint32_t>(index) + 1};
    }
}

void CodeGenerator::requestString(int instr, std::u16string_view text) {
    // The start is an offset taken before the text is appended; a pointer would dangle once
    // requestText grows.
    requests.push_back(Request{instr, static_cast<uint32_t>(requestText.size()), static_cast<uint32_t>(text.size()), 0});
    requestText += text;
}

int CodeGenerator::requestLiteral(std::u16string_view text) {
    requestString(-1, text);
    // Counts the literals already resolved plus those waiting: with 5 resolved, the third waiting
    // one gets 5 + 3 - 1 = 7. This matches its later place in literalIndices only while the
    // waiting requests are all literals.
    return static_cast<int>(literalIndices.size() + requests.size()) - 1;
}

void CodeGenerator::requestLabel(int instr, char16_t prefix, int number) {
    const size_t start = requestText.size();
    requestText += prefix;
    char digits[12];
    int count = 0;
    // Digits come out lowest first and are appended in reverse: 's' and 120 collect 0, 2, 1 and
    // give "s120". The test sits at the end so that 0 still yields one digit.
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    while (count > 0) requestText += static_cast<char16_t>(digits[--count]);
    requests.push_back(Request{instr, static_cast<uint32_t>(start), static_cast<uint32_t>(requestText.size() - start), 0});
}

void CodeGenerator::resolveRequests() {
    const size_t total = requests.size();
    // Makes room as if each request were a new text, because indexOf() does not grow the table and
    // the mask below must hold for the whole loop.
    if ((strings.size() + total + 1) * 2 > slots.size()) makeSlots(strings.size() + total + 1);
    const std::u16string_view texts = requestText;
    // All hashes are computed before the first lookup, since the prefetch needs the hash of a
    // request 16 places ahead.
    for (Request& request : requests) request.hash = textHash(texts.substr(request.start, request.length));
    // Each lookup's slot and instruction are fetched a few lookups ahead, so that their misses
    // overlap instead of following one another.
    constexpr size_t kAhead = 16;
    const size_t mask = slots.size() - 1;
    for (size_t i = 0; i < total; ++i) {
        if (i + kAhead < total) {
            const Request& later = requests[i + kAhead];
            __builtin_prefetch(&slots[later.hash & mask]);
            if (later.instr >= 0) __builtin_prefetch(&code[static_cast<size_t>(later.instr)], 1);
        }
        const Request& request = requests[i];
        const int index = indexOf(texts.substr(request.start, request.length), request.hash);
        if (request.instr < 0)
            literalIndices.push_back(index);
        else
            code[static_cast<size_t>(request.instr)].b = index;
    }
    requests.clear();
    requestText.clear();
}

int CodeGenerator::addNumber(double value) {
    numbers.push_back(value);
    return static_cast<int>(numbers.size()) - 1;
}

void CodeGenerator::patch(int index, int target, bool follow) {
    while (index >= 0 && index < count()) {
        INSTR& instr = code[static_cast<size_t>(index)];
        // The link is read before it is overwritten, because b holds both the next jump of the
        // chain and the final target. An index outside the code, such as -1, changes nothing.
        const int next = instr.b;
        instr.b = target;
        if (!follow || next < 0 || next == index) return;
        index = next;
    }
}

void CodeGenerator::clear() {
    strings.clear();
    numbers.clear();
    code.clear();
    frameParameters.clear();
    // Leaves no slots at all, so the size checks in stringIndex() and resolveRequests() must run
    // before any probe.
    slots.clear();
    requests.clear();
    requestText.clear();
    literalIndices.clear();
}

void CodeGenerator::reserveFor(size_t textLength) {
    // Generated code runs at about one instruction per three code units and one table string
    // per fifty; the instruction estimate is generous because untouched capacity costs nothing.
    code.reserve(textLength / 2 + 16);
    // For 4000 code units this gives room for 116 strings, and the index below gets 256 slots, the
    // first doubling of 64 that reaches 232.
    strings.reserve(textLength / 40 + 16);
    const size_t texts = std::max(strings.size(), textLength / 40 + 16);
    if (slots.size() < texts * 2) makeSlots(texts);
}

Compiler::Compiler() {
    std::error_code ec;
    // With the error code, a failed query leaves the folder empty instead of throwing.
    workingFolder = std::filesystem::current_path(ec);
    reset();
}

// Returns to the state before any source. The error list is left alone; setSource() clears it.
void Compiler::reset() {
    pos = 0;
    line = 0;
    envCount = 0;
    nextSlot = 0;
    depth = 0;
    current = -1;
    declKind = 3;
    inFunction = false;
    blocks.clear();
    if (!sources.empty()) {
        // Only the first source's buffer is kept for reuse. `text` may still view it, so it is
        // emptied below.
        spareText = std::move(sources.front().text);
        spareText.clear();
    }
    sources.clear();
    text = {};
    output.clear();
    // Symbols cache their place in `names`, so both tables must be emptied together.
    symbols.clear();
    names.clear();
    environments.clear();
    topLevel.clear();
    topLevelEnds.clear();
    arena.releaseAll();
    parseError.clear();
    parseErrorLine = -1;
    tooDeep = false;
    parsing = false;
    literalsDeferred = false;
}

void Compiler::pushSource(std::u16string sourceText, std::u16string path) {
    // Saves the reading position of the source being left, before makeCurrent() switches away. The
    // first push has no current source and saves nothing.
    if (current >= 0 && current < static_cast<int>(sources.size())) {
        sources[static_cast<size_t>(current)].savedLine = line;
        sources[static_cast<size_t>(current)].savedPos = pos;
    }
    IncludedScript script;
    script.text = std::move(sourceText);
    script.path = std::move(path);
    sources.push_back(std::move(script));
    makeCurrent(static_cast<int>(sources.size()) - 1);
    pos = 0;
    line = 0;
}

void Compiler::setSource(std::u16string_view sourceText, std::u16string path) {
    reset();
    errors.clear();
    if (!path.empty()) path = resolvePath(path);
    // Must follow reset(), which empties the string index that this call sizes.
    output.reserveFor(sourceText.size());
    spareText.assign(sourceText);
    pushSource(std::move(spareText), std::move(path));
    // The result variable "_ret" is global slot 0.
    Symbol* ret = symbols.intern("_ret");
    const int slot = nextSlot++;
    addEnvironment(ret, declKind, slot);
    // The program's first two instructions give "_ret" the value 0.
    emitOp(OP_PUSHI, 0);
    emitOp(OP_STOREG, slot, nameIndex("_ret"));
}

bool Compiler::includeScript(std::u16string_view name, std::u16string sourceText) {
    // A non-empty text is taken as it is, under the unresolved name; an empty one means that the
    // file has to be looked up.
    if (!sourceText.empty()) {
        pushSource(std::move(sourceText), std::u16string(name));
        return true;
    }
    std::u16string path;
    if (!findInclude(name, path, sourceText)) return false;
    // A file already on the stack is compiled once.
    for (const IncludedScript& script : sources)
        if (script.path == path) {
            // The repeated file is still pushed, but with an empty text, so the include succeeds
            // and adds no code a second time.
            sourceText.clear();
            break;
        }
    pushSource(std::move(sourceText), std::move(path));
    return true;
}

std::u16string Compiler::resolvePath(std::u16string_view path) const {
    std::filesystem::path p(toMultiByte(path));
    if (p.is_relative()) p = workingFolder / p;
    // Normalizing is purely textual: under /game, "a/../b.txt" becomes "/game/b.txt" whether or
    // not the file exists.
    return toWide(p.lexically_normal().string());
}

std::u16string Compiler::currentFileName() const {
    if (current < 0 || current >= static_cast<int>(sources.size())) return {};
    return sources[static_cast<size_t>(current)].path;
}

void Compiler::addError(const AST* node, int code, std::string_view name) {
    CompilerError error;
    error.code = code;
    error.text = std::string(name);
    // These codes append a fixed phrase to the name. Others, such as 330, keep the caller's text
    // as the whole message.
    switch (code) {
    case 201: error.text += " is undefined variable"; break;
    case 203: error.text += " is not defined"; break;
    case 204: error.text += " is exist class"; break;
    case 205: error.text += " is not declared function"; break;
    case 206: error.text += " is not declared method"; break;
    case 207: error.text += " is not declared class."; break;
    case 208: error.text += "label is not founds"; break;
    case 209: error.text += " wrong number of arguments"; break;
    case 210: error.text += " are different type"; break;
    case 211: error.text += " statement is not supported"; break;
    default: break;
    }
    if (node) {
        error.line = node->line;
        if (node->file >= 0 && node->file < static_cast<int>(sources.size()))
            error.fileName = sources[static_cast<size_t>(node->file)].path;
    }
    errors.push_back(std::move(error));
}

int Compiler::nameIndex(std::string_view name) { return nameIndex(*symbols.intern(name)); }

int Compiler::nameIndex(Symbol& symbol) {
    // A negative index marks a symbol not numbered yet; the number is cached in it, so asking
    // again adds no second entry.
    if (symbol.nameIndex < 0) {
        symbol.nameIndex = static_cast<int>(names.size());
        names.push_back(symbol.name);
    }
    return symbol.nameIndex;
}

namespace {
std::u16string reportLine(int code, const std::u16string& file, int line, std::u16string_view text) {
    std::u16string out = u"Error: E" + toWide(std::to_string(code)) + u" \"" + file + u"\"(" +
                         toWide(std::to_string(line)) + u"): ";
    out += text;
    if (out.empty() || out.back() != u'\n') out += u'\n';
    return out;
}
}  // namespace

std::u16string Compiler::errorText() const {
    std::u16string out;
    for (const CompilerError& error : errors)
        out += reportLine(error.code, error.fileName, error.line, toWide(error.text));
    return out;
}

AST* Compiler::makeAST(int type, AST* left, AST* right) {
    AST* node = arena.make();
    node->type = static_cast<int16_t>(type);
    node->left = left;
    node->right = right;
    node->line = line + 1;
    node->file = current;
    const int below = std::max(left ? left->level : 0, right ? right->level : 0);
    // A list cell adds no level, so long lists do not count as deep nesting: children of levels 3
    // and 5 give 6, or 5 for a list. The cap of 1001 fits the 16-bit field and still exceeds the
    // limit of 1000.
    node->level = static_cast<int16_t>(std::min(type == NODE_LIST ? below : below + 1, kMaxRecordedLevel));
    if (node->level > kMaxNesting) tooDeep = true;
    return node;
}

AST* Compiler::makeLiteralNode(int value, int type) {
    AST* node = makeAST(type, nullptr, nullptr);
    node->value = value;
    // makeAST() gives a childless node level 1; leaves count as 0.
    node->level = 0;
    return node;
}

AST* Compiler::makeSymbolNode(std::string_view name) {
    AST* node = makeLiteralNode(0, NODE_SYMBOL);
    Symbol* symbol = symbols.intern(name);
    // Numbers the name right away, because the generator reads nameIndex straight from the symbol
    // when it emits member names, `new` and `is`.
    nameIndex(*symbol);
    node->symbol = symbol;
    return node;
}

ListBuild Compiler::append(ListBuild list, AST* item) {
    const ListBuild longer = appendToList(arena, list, item);
    // The list's level can rise here without passing through makeAST(), so the limit is tested
    // again.
    if (longer.head->level > kMaxNesting) tooDeep = true;
    return longer;
}

void Compiler::setParseError(std::u16string message) {
    // The first message wins, so a later, more general one from the parser cannot replace it.
    if (parseError.empty()) parseError = std::move(message);
}

int Compiler::parse() {
    parseError.clear();
    parseErrorLine = -1;
    tooDeep = false;
    int result = 0;
    parsing = true;
    try {
        result = scriptyyparse(this);
    } catch (...) {
        // Only allocation failures can get here; the parse state is dropped all the same.
        parsing = false;
        topLevel.clear();
        topLevelEnds.clear();
        arena.releaseAll();
        throw;
    }
    parsing = false;
    // Even a failed parse leaves the string table as it read it.
    output.resolveRequests();
    // From here on stringOf() translates a node's literal number through literalIndices.
    literalsDeferred = true;
    if (result == 0 && tooDeep) setParseError(u"expression is nested too deeply");
    // A parse that returned 0 still fails when a message was recorded on the way.
    if (result != 0 || !parseError.empty()) {
        if (parseError.empty()) parseError = u"syntax error";
        // Both line counters start at 0, and -1 means that no line was recorded: a stored 11 is
        // reported as 12.
        const int reportedLine = (parseErrorLine >= 0 ? parseErrorLine : line) + 1;
        std::u16string report = reportLine(101, currentFileName(), reportedLine, parseError);
        topLevel.clear();
        topLevelEnds.clear();
        arena.releaseAll();
        parseError.clear();
        parseErrorLine = -1;
        throw CompileException(std::move(report));
    }
    return result;
}

void Compiler::compile(std::u16string_view sourceText, std::u16string path) {
    setSource(sourceText, std::move(path));
    parse();
    generate();
}

// Only records the message; parse() throws once the parser has returned.
void scriptyyerror(Compiler* compiler, const char* message) { compiler->setParseError(toWide(message)); }
