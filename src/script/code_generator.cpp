// The code generator: programs, statements, functions and declarations.
#include <string>

#include "script/class_registry.h"
#include "script/compiler.h"

// Answers the index of the instruction just appended, which callers keep to patch a jump target in
// later.
int Compiler::emitOp(int op, int b, int x) {
    INSTR instr;
    instr.opcode = static_cast<uint8_t>(op);
    instr.b = b;
    instr.a = x;
    instr.mode = x;
    output.code.push_back(instr);
    return output.count() - 1;
}

// The operand 0 is a placeholder. A label and the gotos to it are paired by the prefix and the
// innermost block's number, and the request is settled in generate(), so a goto may precede its
// label. A block must be open, since blocks.back() is read.
int Compiler::emitLabelOp(int op, char16_t prefix) {
    const int instr = emitOp(op, 0);
    output.requestLabel(instr, prefix, blocks.back().labelNumber);
    return instr;
}

int Compiler::emitSimple(int op) { return emitOp(op, 0); }

// Entries from envCount on are leftovers to be reused. The symbol points at its newest entry and
// that entry remembers the one it hides: with x at entry 0 and again at entry 3, the symbol holds
// 3 and entry 3 holds 0 in hidden.
int Compiler::addEnvironment(Symbol* symbol, int kind, int slot) {
    if (envCount == static_cast<int>(environments.size())) environments.emplace_back();
    Environment& env = environments[static_cast<size_t>(envCount)];
    env = Environment{};
    env.symbol = symbol;
    env.kind = kind;
    env.slot = slot;
    env.depth = depth;
    env.hidden = symbol->environment;
    symbol->environment = envCount;
    return envCount++;
}

void Compiler::setEnvCount(int count) {
    // Entries go newest first, so a name declared several times unwinds through its hidden links
    // back to the outermost survivor.
    while (envCount > count) {
        --envCount;
        const Environment& env = environments[static_cast<size_t>(envCount)];
        if (env.symbol && env.symbol->environment == envCount) env.symbol->environment = env.hidden;
    }
}

int Compiler::findEnvironment(const Symbol* symbol) const {
    return symbol ? symbol->environment : -1;
}

// With nextSlot at 3 this gives 3 inside a function and 2 at top level; loops hand the result to
// OP_SETSP.
int Compiler::storageHeight() const { return inFunction ? nextSlot : nextSlot - 1; }

Compiler::Scope Compiler::enterScope() {
    ++depth;
    return Scope{envCount, nextSlot};
}

void Compiler::leaveScope(const Scope& scope) {
    --depth;
    setEnvCount(scope.envCount);
    // Slots of the closed scope are free again, so a following sibling scope reuses the same
    // numbers.
    nextSlot = scope.nextSlot;
}

AST* Compiler::defineFunction(AST* name, AST* params, AST* body) {
    AST* node = makeAST(NODE_FUNCTION, name, nullptr);
    // Hangs two list cells on the node's right link, parameters first and body second;
    // compileFunction reads them back as items 0 and 1.
    append(append(ListBuild{node, nullptr}, params), body);
    Symbol* symbol = SymbolTable::getAt(name);
    const int index = addEnvironment(symbol, declKind, nextSlot++);
    Environment& env = environments[static_cast<size_t>(index)];
    env.node = node;
    env.typeName = "Function";
    // Taken before the push is emitted, so it is the index of that push. Its -1 stands until
    // compileFunction patches in the entry position.
    env.valueInstr = output.count();
    emitOp(OP_PUSHI, -1);
    emitOp(OP_CAST, 6);
    compileStoreVar(name, nullptr);
    return node;
}

void Compiler::generate() {
    // Declarations get kind 3 at top level, 2 inside a function body and 1 as parameters.
    declKind = 3;
    inFunction = false;
    try {
        for (size_t k = 0; k < topLevel.size(); ++k) {
            // While statement k compiles, the nodes of statement k + 1 are already being fetched.
            if (k + 1 < topLevel.size()) arena.prefetch(topLevelEnds[k], topLevelEnds[k + 1]);
            compileStatement(topLevel[k]);
        }
    } catch (...) {
        // The statement pointers lead into the arena, so they are dropped with it; otherwise the
        // next compile would walk nodes that have been reused.
        topLevel.clear();
        topLevelEnds.clear();
        arena.releaseAll();
        throw;
    }
    topLevel.clear();
    topLevelEnds.clear();
    arena.releaseAll();
    output.resolveRequests();
    // Covers closed scopes' entries too, because the arena's nodes are gone and these pointers
    // would dangle.
    for (int i = 0; i < static_cast<int>(environments.size()); ++i) environments[static_cast<size_t>(i)].node = nullptr;
    emitSimple(OP_HALT);
    // Collected errors are thrown only here, so one report can hold those of several statements.
    if (!errors.empty()) throw CompileException(errorText());
}

void Compiler::compileStatement(AST* node) {
    if (!node) return;
    switch (node->type) {
    case NODE_CLASS: declareClass(node); break;
    case NODE_FUNCTION: compileFunction(node); break;
    case NODE_VAR: compileVarDecl(node->left); break;
    // The list needs both cells even without an else, whose item is then null; listNth throws on a
    // missing cell.
    case NODE_IF: compileIf(node->left, listNth(node->right, 0), listNth(node->right, 1)); break;
    case NODE_RETURN: compileReturn(node->left); break;
    case NODE_BLOCK: compileBlock(node->left); break;
    case NODE_FOR:
        compileFor(listNth(node->left, 0), listNth(node->left, 1), listNth(node->left, 2), node->right);
        break;
    case NODE_WHILE: compileWhile(node->left, node->right); break;
    case NODE_SWITCH: addError(node->left, 211, "switch"); break;
    case NODE_BREAK:
        if (!compileBreak()) addError(node, 208, "");
        break;
    case NODE_CONTINUE:
        if (!compileContinue()) addError(node, 208, "");
        break;
    default:
        // An expression leaves one value, which a statement has to drop.
        compileExpr(node);
        emitSimple(OP_POP);
    }
}

void Compiler::compileBlock(AST* list) {
    const Scope scope = enterScope();
    for (AST* cell = list; cell; cell = cell->right) compileStatement(cell->left);
    leaveScope(scope);
}

void Compiler::compileIf(AST* condition, AST* thenPart, AST* elsePart) {
    const Scope scope = enterScope();
    compileExpr(condition);
    const int j1 = emitOp(OP_BEQ0, -1);
    compileStatement(thenPart);
    if (!elsePart) {
        output.patch(j1, output.count(), true);
    } else {
        const int j2 = emitOp(OP_JUMP, -1);
        // Patched after the jump is emitted, so a false condition lands behind it. With the branch
        // at 10, a then-part at 11 to 13 and the jump at 14, the branch gets 15.
        output.patch(j1, output.count(), true);
        compileStatement(elsePart);
        output.patch(j2, output.count(), true);
    }
    leaveScope(scope);
}

void Compiler::pushBlock(int kind) {
    BreakContinueBlock block;
    block.kind = kind;
    // The instruction count serves as a unique number: each loop emits a label right after this,
    // so a nested or later loop starts at a higher count.
    block.labelNumber = output.count();
    block.storageHeight = storageHeight();
    blocks.push_back(block);
}

void Compiler::popBlock() {
    // However the loop is left, the storage height is the one it started with, so
    // declarations inside the loop do not pile up on the stack.
    emitLabelOp(OP_LABEL, u'e');
    emitOp(OP_SETSP, blocks.back().storageHeight);
    blocks.pop_back();
}

void Compiler::compileWhile(AST* condition, AST* body) {
    const Scope scope = enterScope();
    pushBlock(NODE_WHILE);
    emitLabelOp(OP_LABEL, u'c');
    emitOp(OP_SETSP, blocks.back().storageHeight);
    compileExpr(condition);
    const int j = emitOp(OP_BEQ0, -1);
    compileStatement(body);
    emitLabelOp(OP_GOTO, u'c');
    popBlock();
    // A false condition skips the 'e' label and its OP_SETSP, since the height was already set
    // just before the condition ran.
    output.patch(j, output.count(), true);
    leaveScope(scope);
}

void Compiler::compileFor(AST* init, AST* condition, AST* step, AST* body) {
    const Scope scope = enterScope();
    // Compiled before pushBlock, so the loop variable counts in the storage height and survives
    // the OP_SETSP of each pass.
    compileStatement(init);
    pushBlock(NODE_FOR);
    emitLabelOp(OP_LABEL, u's');
    const int top = output.count();
    emitOp(OP_SETSP, blocks.back().storageHeight);
    int j = -1;
    if (condition) {
        compileExpr(condition);
        j = emitOp(OP_BEQ0, -1);
    }
    compileStatement(body);
    // Placed before the step, so continue still runs it; in a while loop the same label stands
    // before the condition.
    emitLabelOp(OP_LABEL, u'c');
    if (step) {
        compileExpr(step);
        emitSimple(OP_POP);
    }
    emitOp(OP_JUMP, top);
    popBlock();
    if (condition) output.patch(j, output.count(), true);
    leaveScope(scope);
}

bool Compiler::compileBreak() {
    if (blocks.empty()) return false;
    emitLabelOp(OP_GOTO, u'e');
    return true;
}

bool Compiler::compileContinue() {
    if (blocks.empty()) return false;
    emitLabelOp(OP_GOTO, u'c');
    return true;
}

void Compiler::compileReturn(AST* value) {
    if (value)
        compileExpr(value);
    else
        emitOp(OP_PUSHI, 0);
    // At top level a return ends the program.
    emitSimple(inFunction ? OP_RET : OP_HALT);
}

void Compiler::declareClass(AST* node) {
    const Symbol* symbol = SymbolTable::getAt(node->left);
    if (!symbol) return;
    if (symbols.findClass(symbol->name) >= 0)
        addError(node->left, 204, symbol->name);
    else
        symbols.addClass(symbol->name);
}

void Compiler::compileFunction(AST* node) {
    Symbol* symbol = SymbolTable::getAt(node->left);
    const int envIndex = findEnvironment(symbol);
    if (envIndex < 0) {
        addError(node, 330, "compileFunction()");
        return;
    }
    inFunction = true;
    // The function's code starts with a jump around it, so its entry is one further: at count 40
    // the jump is 40 and OP_ENTRY 41, the value patched in. This must therefore precede the jump.
    const Environment& env = environments[static_cast<size_t>(envIndex)];
    // A later variable of the same name hides the function; its value instruction stays.
    if (env.typeName == "Function") output.patch(env.valueInstr, output.count() + 1, false);
    const int savedKind = declKind;
    const Scope scope = enterScope();
    declKind = 2;
    // Locals number from 0. The scope was entered first, so leaveScope brings back the outer
    // nextSlot.
    nextSlot = 0;
    const int j = emitOp(OP_JUMP, -1);
    output.requestString(emitOp(OP_ENTRY, 0), toWide(symbol->name));
    const int frame = emitSimple(OP_FRAME);
    bool compiled = true;
    int k = 0;
    for (AST* cell = listNth(node->right, 0); cell; cell = cell->right, ++k) {
        const AST* declarator = cell->left;
        const AST* nameType = declarator ? declarator->left : nullptr;
        // k still advances here, so later parameters keep their argument positions.
        if (!nameType) continue;
        Symbol* parameter = SymbolTable::getAt(nameType->left);
        const Symbol* type = SymbolTable::getAt(nameType->right);
        if (type && symbols.findClass(type->name) < 0) {
            addError(nameType->right, 203, type->name);
            // An unknown type skips the body, but the jump is still patched and the scope closed,
            // so compiling can go on.
            compiled = false;
            break;
        }
        addEnvironment(parameter, 1, k);
        parameter->typeName = type ? type->name : std::string();
    }
    if (compiled) {
        output.frameParameters.emplace_back(frame, k);
        const AST* body = listNth(node->right, 1);
        for (AST* cell = body ? body->left : nullptr; cell; cell = cell->right) compileStatement(cell->left);
        emitOp(OP_PUSHI, nextSlot);
        emitOp(OP_RET, nextSlot);
    }
    output.patch(j, output.count(), true);
    leaveScope(scope);
    declKind = savedKind;
    inFunction = false;
}

void Compiler::compileVarDecl(AST* list) {
    for (AST* cell = list; cell; cell = cell->right) {
        AST* declarator = cell->left;
        if (!declarator || declarator->type != NODE_DECLARATOR) return;
        AST* nameType = declarator->left;
        AST* initial = declarator->right;
        // The initializer's form decides the type: new gives its class, a string "String", a list
        // "Array", anything else none. A declared type must agree or fills the gap, so a string
        // assigned to a variable declared Number is error 210.
        std::string type;
        if (initial && initial->type == NODE_NEW) {
            const Symbol* cls = SymbolTable::getAt(initial->left);
            if (symbols.findClass(cls->name) < 0) {
                addError(initial, 203, cls->name);
                return;
            }
            type = cls->name;
        } else if (initial && initial->type == NODE_STRING) {
            type = "String";
        } else if (initial && initial->type == NODE_LIST) {
            type = "Array";
        }
        if (const Symbol* declared = SymbolTable::getAt(nameType->right)) {
            if (!type.empty() && type != declared->name) {
                addError(nameType, 210, type + " and " + declared->name);
                return;
            }
            if (type.empty()) type = declared->name;
            if (symbols.findClass(type) < 0) {
                addError(nameType->right, 203, type);
                return;
            }
        }
        // The name is declared after its initializer: a use of it inside the initializer reads
        // an outer variable of that name or is not declared, never the new variable's slot
        // before it holds a value (typed as the initializer's class, which a method call
        // would trust).
        Symbol* symbol = SymbolTable::getAt(nameType->left);
        const int slot = nextSlot++;
        if (initial) compileExpr(initial);
        else emitOp(OP_PUSHI, 0);
        addEnvironment(symbol, declKind, slot);
        symbol->typeName = type;
        // Needs the entry made just above, since the store looks the name up.
        compileStoreVar(nameType->left, nullptr);
        if (type == "int") emitOp(OP_CAST, 2);
        if (type == "Number") emitOp(OP_CAST, 4);
    }
}
