// The compiler's front end: state, sources and includes, the error list, node making and the
// parser driver.
#include "script/compiler.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "foundation/text_conversion.h"
#include "script/parser_glue.h"

int CodeGenerator::stringIndex(std::u16string_view text) {
    auto it = stringLookup.find(text);
    if (it != stringLookup.end()) return it->second;
    const int index = static_cast<int>(strings.size());
    strings.emplace_back(text);
    stringLookup.emplace(strings.back(), index);
    return index;
}

int CodeGenerator::addNumber(double value) {
    numbers.push_back(value);
    return static_cast<int>(numbers.size()) - 1;
}

void CodeGenerator::patch(int index, int target, bool follow) {
    while (index >= 0 && index < count()) {
        INSTR& instr = code[static_cast<size_t>(index)];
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
    stringLookup.clear();
}

void CodeGenerator::reserveFor(size_t textLength) {
    // Generated code runs at about one instruction per three code units and one table string
    // per fifty; the instruction estimate is generous because untouched capacity costs nothing.
    code.reserve(textLength / 2 + 16);
    strings.reserve(textLength / 40 + 16);
    stringLookup.reserve(textLength / 40 + 16);
}

Compiler::Compiler() {
    std::error_code ec;
    workingFolder = std::filesystem::current_path(ec);
    reset();
}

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
    sources.clear();
    text = {};
    output.clear();
    symbols.clear();
    names.clear();
    nameLookup.clear();
    environments.clear();
    topLevel.clear();
    arena.releaseAll();
    parseError.clear();
    parseErrorLine = -1;
    tooDeep = false;
}

void Compiler::pushSource(std::u16string sourceText, std::u16string path) {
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

void Compiler::setSource(std::u16string sourceText, std::u16string path) {
    reset();
    errors.clear();
    if (!path.empty()) path = resolvePath(path);
    output.reserveFor(sourceText.size());
    pushSource(std::move(sourceText), std::move(path));
    // The result variable "_ret" is global slot 0.
    Symbol* ret = symbols.intern("_ret");
    const int slot = nextSlot++;
    addEnvironment(ret, declKind, slot);
    emitOp(OP_PUSHI, 0);
    emitOp(OP_STOREG, slot, nameIndex("_ret"));
}

bool Compiler::includeScript(std::u16string_view name, std::u16string sourceText) {
    if (!sourceText.empty()) {
        pushSource(std::move(sourceText), std::u16string(name));
        return true;
    }
    std::u16string path;
    if (!findInclude(name, path, sourceText)) return false;
    // A file already on the stack is compiled once.
    for (const IncludedScript& script : sources)
        if (script.path == path) {
            sourceText.clear();
            break;
        }
    pushSource(std::move(sourceText), std::move(path));
    return true;
}

std::u16string Compiler::resolvePath(std::u16string_view path) const {
    std::filesystem::path p(toMultiByte(path));
    if (p.is_relative()) p = workingFolder / p;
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

int Compiler::nameIndex(std::string_view name) {
    auto it = nameLookup.find(name);
    if (it != nameLookup.end()) return it->second;
    const int index = static_cast<int>(names.size());
    names.emplace_back(name);
    nameLookup.emplace(names.back(), index);
    return index;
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
    node->level = static_cast<int16_t>(std::min(type == NODE_LIST ? below : below + 1, kMaxRecordedLevel));
    if (node->level > kMaxNesting) tooDeep = true;
    return node;
}

AST* Compiler::makeLiteralNode(int value, int type) {
    AST* node = makeAST(type, nullptr, nullptr);
    node->value = value;
    node->level = 0;
    return node;
}

AST* Compiler::makeSymbolNode(std::string_view name) {
    AST* node = makeLiteralNode(0, NODE_SYMBOL);
    Symbol* symbol = symbols.intern(name);
    if (symbol->nameIndex < 0) symbol->nameIndex = nameIndex(name);
    node->symbol = symbol;
    return node;
}

AST* Compiler::append(AST* list, AST* item) {
    AST* head = appendToList(arena, list, item);
    if (head->level > kMaxNesting) tooDeep = true;
    return head;
}

void Compiler::setParseError(std::u16string message) {
    if (parseError.empty()) parseError = std::move(message);
}

int Compiler::parse() {
    parseError.clear();
    parseErrorLine = -1;
    tooDeep = false;
    int result = 0;
    try {
        result = scriptyyparse(this);
    } catch (...) {
        // Only allocation failures can get here; the parse state is dropped all the same.
        topLevel.clear();
        arena.releaseAll();
        throw;
    }
    if (result == 0 && tooDeep) setParseError(u"expression is nested too deeply");
    if (result != 0 || !parseError.empty()) {
        if (parseError.empty()) parseError = u"syntax error";
        const int reportedLine = (parseErrorLine >= 0 ? parseErrorLine : line) + 1;
        std::u16string report = reportLine(101, currentFileName(), reportedLine, parseError);
        topLevel.clear();
        arena.releaseAll();
        parseError.clear();
        parseErrorLine = -1;
        throw CompileException(std::move(report));
    }
    return result;
}

void Compiler::compile(std::u16string sourceText, std::u16string path) {
    setSource(std::move(sourceText), std::move(path));
    parse();
    generate();
}

void scriptyyerror(Compiler* compiler, const char* message) { compiler->setParseError(toWide(message)); }
