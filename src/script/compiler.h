#pragma once
// The script compiler: sources and includes, lexer, parser driver, code generator and the
// tables of the compiled program. Every compiler keeps its own parse state, so compilers on
// different threads do not meet; only the class and function registries are shared.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "script/ast.h"
#include "script/compile_exception.h"
#include "script/instruction.h"
#include "script/symbol_table.h"

namespace platform {
class PathResolver;
}

union SCRIPTYYSTYPE;

// One error found by the code generator.
struct CompilerError {
    std::string text;
    int code = 0;
    std::u16string fileName;
    int line = 0;
};

// The compiled program: constant tables and instructions.
class CodeGenerator {
public:
    std::vector<std::u16string> strings;
    std::vector<double> numbers;
    std::vector<INSTR> code;
    // The FRAME of each function and the number of its parameters: a call through a variable,
    // or from the host, may pass fewer arguments, and the frame makes room for the rest.
    std::vector<std::pair<int32_t, int32_t>> frameParameters;

    int count() const { return static_cast<int>(code.size()); }
    // Index of the text in the string table, added when absent.
    int stringIndex(std::u16string_view text);
    // Appends a number (equal numbers are not merged) and answers its index.
    int addNumber(double value);
    // Asks for the index of `text` (copied at once) for the b of the instruction at `instr`;
    // resolveRequests() writes it.
    void requestString(int instr, std::u16string_view text);
    // The same for the text of `prefix` followed by the decimal digits of `number` (>= 0).
    void requestLabel(int instr, char16_t prefix, int number);
    // Asks for the index of a string literal (copied at once) and answers the literal's number;
    // after resolveRequests(), literalIndex(number) is its index.
    int requestLiteral(std::u16string_view text);
    int literalIndex(int number) const { return literalIndices[static_cast<size_t>(number)]; }
    // Looks up the requested texts in the order they were asked for, which numbers the new ones
    // as asking for each at once would have, and fills in their instructions and literals.
    void resolveRequests();
    // Writes `target` into the b of the jump at `index`; with `follow`, also into the jumps
    // chained through b until a negative b or a self-reference.
    void patch(int index, int target, bool follow);
    void clear();
    // Makes room for the output of a source of `textLength` code units, so a large script
    // does not copy its instruction list and rehash its string table while it grows.
    void reserveFor(size_t textLength);

private:
    // The string table's index: open addressing over 8-byte slots (a text's hash and its index
    // + 1, 0 when empty), at most half full. No entry is allocated or copied on its own, so a
    // large script's tens of thousands of labels cost neither a node each nor, at the next
    // compile, a walk over cold nodes to free them.
    struct Slot {
        uint32_t hash = 0;
        uint32_t place = 0;
    };
    void makeSlots(size_t texts);
    // The index of a text of the given hash, added when absent; the slots have room for it.
    int indexOf(std::u16string_view text, uint32_t hash);
    std::vector<Slot> slots;

    // The parser's string literals wait here until the end of the parse, and the code
    // generator's texts (labels, function entries, static method names) until the end of the
    // generation: a large script's tree pushes the index out of the cache while it is made and
    // walked, so that looking each text up on its own paid a miss to memory for nearly every new
    // one; together, the lookups are fetched ahead of time. A literal's request has no
    // instruction (-1); its index goes to literalIndices, in the order of the requests.
    // A text is requestText[start, start + length); its hash is filled in when it is looked up.
    struct Request {
        int32_t instr;
        uint32_t start;
        uint32_t length;
        uint32_t hash;
    };
    std::vector<Request> requests;
    std::u16string requestText;
    std::vector<int> literalIndices;
};

// One open loop while its body is compiled. Its labels are 's', 'c' and 'e' (start, continue,
// end) followed by `labelNumber`, the instruction count where the loop began.
struct BreakContinueBlock {
    int kind = 0;
    int labelNumber = 0;
    int storageHeight = 0;
};

class Compiler {
public:
    struct Environment {
        AST* node = nullptr;
        Symbol* symbol = nullptr;
        std::string typeName;
        int kind = 0;
        int slot = 0;
        int valueInstr = 0;
        int depth = 0;
        // The declaration of the same name this one hides, -1 when none.
        int hidden = -1;
    };

    struct IncludedScript {
        std::u16string text;
        std::u16string path;
        int savedLine = 0;
        int savedPos = 0;
        bool finished = false;
    };

    // Finds an include: fills the resolved name and the text and answers true, or false when
    // there is no such file. The default searches the archive, then the disk.
    using IncludeLoader = std::function<bool(Compiler& compiler, std::u16string_view name,
                                             std::u16string& path, std::u16string& text)>;

    Compiler();
    Compiler(const Compiler&) = delete;
    Compiler& operator=(const Compiler&) = delete;

    void reset();
    // Copies the text into the buffer the previous compile's main source leaves behind.
    void setSource(std::u16string_view text, std::u16string path);
    // Pushes a source: the given text, or the file found for `name` (read at once).
    bool includeScript(std::u16string_view name, std::u16string text);
    // The file of a script name: the archive entries name, "Scripts/" + name and "Scripts/" +
    // its last component, then the same names on disk under the working folder (ignoring case;
    // absolute names and ".." refused). Fills the resolved name and the text.
    bool findScript(std::u16string_view name, std::u16string& path, std::u16string& text) const;
    // Absolute and lexically normal, against the working folder.
    std::u16string resolvePath(std::u16string_view path) const;
    std::u16string currentFileName() const;
    void addError(const AST* node, int code, std::string_view name);
    // The place of a name in the name table, added when absent (names are numbered in the order
    // they are first asked for).
    int nameIndex(std::string_view name);
    int nameIndex(Symbol& symbol);
    std::u16string errorText() const;

    // Parses every pushed source; throws CompileException with the 101 report on failure.
    int parse();
    // Compiles the parsed trees; throws CompileException with every error found.
    void generate();
    // reset, setSource, parse, generate.
    void compile(std::u16string_view text, std::u16string path = {});

    // The folder relative include names are searched from (the current folder by default).
    void setWorkingFolder(std::filesystem::path folder) { workingFolder = std::move(folder); }
    const std::filesystem::path& getWorkingFolder() const { return workingFolder; }
    void setIncludeLoader(IncludeLoader loader) { includeLoader = std::move(loader); }
    // A resolver of the working folder that outlives the compiler, so that its folder listings
    // serve many compiles (they are looked at again when they change); used while its root is
    // the working folder. Without one each search lists the folders afresh.
    void setPathResolver(std::shared_ptr<const platform::PathResolver> resolver) { pathResolver = std::move(resolver); }

    const CodeGenerator& getOutput() const { return output; }
    const std::vector<std::string>& getNames() const { return names; }
    const std::vector<CompilerError>& getErrors() const { return errors; }
    const std::vector<IncludedScript>& getSources() const { return sources; }
    int64_t liveNodeCount() const { return arena.liveCount(); }
    const std::vector<AST*>& getTopLevel() const { return topLevel; }

    // Used by the generated parser and the lexer.
    int nextToken(SCRIPTYYSTYPE* value);
    AST* makeAST(int type, AST* left, AST* right);
    AST* makeLiteralNode(int value, int type);
    // The string-table index of a STRING node.
    int stringOf(const AST* node) const { return literalsDeferred ? output.literalIndex(node->value) : node->value; }
    AST* makeSymbolNode(std::string_view name);
    ListBuild append(ListBuild list, AST* item);
    AST* copy(const AST* node) { return copyAST(arena, node); }
    AST* defineFunction(AST* name, AST* params, AST* body);
    void addTopLevel(AST* element) {
        topLevel.push_back(element);
        topLevelEnds.push_back(arena.liveCount());
    }
    void setParseError(std::u16string message);
    bool hasParseError() const { return !parseError.empty(); }
    int findEnvironment(const Symbol* symbol) const;

    // Deepest tree the parser accepts.
    static constexpr int kMaxNesting = 1000;

private:
    // Lexer.
    char16_t readChar();
    void unreadChar();
    void skipBlanks();
    bool readStringLiteral(std::u16string& result);
    int scanNumber(char16_t first, SCRIPTYYSTYPE* value);
    int scanIdentifier(char16_t first, SCRIPTYYSTYPE* value);
    int scanHash(SCRIPTYYSTYPE* value);
    int lexFailure(std::u16string message, int atLine = -1);
    // Skips blanks and comments; false when a block comment ran to the end of the text.
    bool skipBlanksAndComments();
    bool endOfSource();
    void makeCurrent(int index);

    // Include search: the loader when set, else findScript with the folder of the newest
    // source read from a file tried after the name itself.
    bool findInclude(std::u16string_view name, std::u16string& path, std::u16string& text);
    bool searchScript(std::u16string_view name, const std::filesystem::path& beside, std::u16string& path,
                      std::u16string& text) const;
    void pushSource(std::u16string text, std::u16string path);

    // Code generation: emit operations.
    int emitOp(int op, int b, int x = 0);
    // Emits `op` whose b is the string index of the loop label `prefix` of the innermost loop.
    int emitLabelOp(int op, char16_t prefix);
    int emitSimple(int op);
    int addEnvironment(Symbol* symbol, int kind, int slot);
    void setEnvCount(int count);
    int storageHeight() const;

    // Statements.
    void compileStatement(AST* node);
    void compileBlock(AST* list);
    void compileIf(AST* condition, AST* thenPart, AST* elsePart);
    void compileWhile(AST* condition, AST* body);
    void compileFor(AST* init, AST* condition, AST* step, AST* body);
    bool compileBreak();
    bool compileContinue();
    void compileReturn(AST* value);
    void declareClass(AST* node);
    void compileFunction(AST* node);
    void compileVarDecl(AST* list);
    void pushBlock(int kind);
    void popBlock();

    // Expressions.
    void compileExpr(AST* node);
    void compileAccessChain(AST* ref);
    void compileLoadVar(AST* node);
    void compileStoreVar(AST* target, AST* value);
    // True, with an error recorded, when the target of a store, ++ or -- is a member of a class
    // ("Math.PI = 3"): a class's members are functions and constants, none holds a value.
    bool refuseClassMemberStore(AST* target);
    void compileIncDec(AST* node);
    int compileArgs(AST* list);
    void compileCall(AST* nameNode, AST* arguments);
    void compileMethodCall(AST* chain, AST* arguments);
    void compileNew(AST* classNode, AST* arguments);
    void compileIs(AST* node);
    void compileConditional(AST* condition, AST* thenPart, AST* elsePart);
    void compileArrayLiteral(AST* list);
    void emitVariable(int loadOrStore, const Environment& env, const Symbol* symbol);

    // Scope saved on entry to a block, loop, branch or function.
    struct Scope {
        int envCount;
        int nextSlot;
    };
    Scope enterScope();
    void leaveScope(const Scope& scope);

    std::vector<Environment> environments;
    int declKind = 3;
    std::vector<AST*> topLevel;
    // The node count after each top-level element was made, so that the generator can fetch
    // the next element's nodes (made long before, in a large script out of the cache) while
    // it compiles the current one.
    std::vector<int64_t> topLevelEnds;
    std::vector<BreakContinueBlock> blocks;
    std::vector<CompilerError> errors;
    int envCount = 0;
    int nextSlot = 0;
    int depth = 0;
    bool inFunction = false;
    SymbolTable symbols;
    std::vector<std::string> names;
    std::vector<IncludedScript> sources;
    // The main source's buffer between two compiles: the next text is copied into pages the
    // process already has, where a fresh buffer of a large script paid its page faults (a
    // third of the copy) at every compile.
    std::u16string spareText;
    std::u16string_view text;  // the text of sources[current]
    int current = -1;
    int line = 0;
    int pos = 0;
    CodeGenerator output;

    NodeArena arena;
    std::string wordBuffer;
    std::string digitBuffer;
    std::u16string parseError;
    int parseErrorLine = -1;
    bool tooDeep = false;
    // While parse() runs, the lexer's string literals are requested (their nodes hold the
    // literal's number) and looked up together when the parse ends; a lexer driven on its own
    // looks each one up at once.
    bool parsing = false;
    bool literalsDeferred = false;
    std::filesystem::path workingFolder;
    std::shared_ptr<const platform::PathResolver> pathResolver;
    IncludeLoader includeLoader;
};

static_assert(kMaxRecordedLevel == Compiler::kMaxNesting + 1, "node levels stop just past the limit");

// Reads the hexadecimal digits of `text` from `start` on and answers them; `value` receives the
// colour: three digits doubled to 0xRRGGBB, eight digits rotated right by 8 bits (the last
// byte moves to the top), any other count the plain value (wrapping at 32 bits); 0 without
// digits.
std::u16string readHexColorDigits(std::u16string_view text, size_t start, uint32_t& value);
