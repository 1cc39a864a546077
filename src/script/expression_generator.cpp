// The code generator: expressions, references, calls, method calls and object creation.
#include "script/class_registry.h"
#include "script/compiler.h"

namespace {

// Walks expression trees and emits their instructions, operands before the operator that uses
// them. compileExpr() picks the form by node type and calls itself for the parts; loads, stores
// and ++/-- first emit the indices of a reference through compileAccessChain() and then look up
// its head variable with findEnvironment(). Names of classes are sorted out before that lookup,
// since their members are reached by method calls. Forward jumps are emitted with target -1 and
// patched once the target is known. An error is recorded and the current method returns, so one
// run can collect several.
int simpleOpcode(int type) {
    switch (type) {
    case NODE_MUL: return OP_MUL;
    case NODE_DIV: return OP_DIV;
    case NODE_MOD: return OP_MOD;
    case NODE_BITAND: return OP_AND;
    case NODE_BITOR: return OP_OR;
    case NODE_BITXOR: return OP_XOR;
    case NODE_SHR: return OP_RSHIFT;
    case NODE_SHL: return OP_LSHIFT;
    // Not reached from compileExpr(), which passes only the eight types above.
    default: return -1;
    }
}

// Kind 1 and kind 2 have opcodes of their own; any other kind is addressed as a global.
int loadOpcode(int kind) { return kind == 1 ? OP_LOADA : kind == 2 ? OP_LOADL : OP_LOADG; }
int storeOpcode(int kind) { return kind == 1 ? OP_STOREA : kind == 2 ? OP_STOREL : OP_STOREG; }

}  // namespace

void Compiler::emitVariable(int op, const Environment& env, const Symbol* symbol) {
    // The slot locates the variable and the name index goes along as the extra operand. A symbol
    // without a number gets one here.
    emitOp(op, env.slot, symbol->nameIndex >= 0 ? symbol->nameIndex : nameIndex(symbol->name));
}

void Compiler::compileExpr(AST* node) {
    // A null node emits nothing; compileStoreVar() relies on this when its value has been compiled
    // already.
    if (!node) return;
    switch (node->type) {
    case NODE_ADD:
        compileExpr(node->left);
        // A missing right side means the unary form: plus leaves its operand as it is, minus below
        // adds a change of sign.
        if (node->right) {
            compileExpr(node->right);
            emitSimple(OP_ADD);
        }
        return;
    case NODE_SUB:
        compileExpr(node->left);
        if (node->right) {
            compileExpr(node->right);
            emitSimple(OP_SUB);
        } else {
            emitSimple(OP_CSIGN);
        }
        return;
    case NODE_MUL: case NODE_DIV: case NODE_MOD: case NODE_BITAND: case NODE_BITOR:
    case NODE_BITXOR: case NODE_SHR: case NODE_SHL:
        compileExpr(node->left);
        compileExpr(node->right);
        emitSimple(simpleOpcode(node->type));
        return;
    case NODE_LAND: case NODE_LOR: {
        compileExpr(node->left);
        // The jump sits between the operands, and its target is the instruction after the right
        // one. With the left operand at 0 and the jump at 1, a right operand at 2 makes the target
        // 3.
        const int j = emitOp(node->type == NODE_LAND ? OP_LAND : OP_LOR, -1);
        compileExpr(node->right);
        output.patch(j, output.count(), true);
        return;
    }
    case NODE_NOT:
        compileExpr(node->left);
        emitSimple(OP_NOT);
        return;
    case NODE_LT: case NODE_LE: case NODE_EQ: case NODE_NE: case NODE_GE: case NODE_GT:
        compileExpr(node->left);
        compileExpr(node->right);
        // The six comparisons share one opcode; the node type in b tells them apart.
        emitOp(OP_REL, node->type);
        return;
    case NODE_METHOD_CALL: compileMethodCall(node->left, node->right); return;
    case NODE_CALL: compileCall(node->left, node->right); return;
    case NODE_NEW: compileNew(node->left, node->right); return;
    case NODE_ASSIGN:
        if (node->left && node->left->type == NODE_SYMBOL) {
            compileStoreVar(node->left, node->right);
        } else {
            // For a target that is not a plain name the value is compiled here and null is passed
            // on, so it is not emitted twice.
            compileExpr(node->right);
            compileStoreVar(node->left, nullptr);
        }
        return;
    case NODE_TYPEOF:
        compileExpr(node->left);
        emitSimple(OP_TYPEOF);
        return;
    case NODE_IS: compileIs(node); return;
    case NODE_CONDITIONAL:
        // A conditional without its pair of branches falls through to the error at the end.
        if (node->right && node->right->type == NODE_PAIR) {
            compileConditional(node->left, node->right->left, node->right->right);
            return;
        }
        break;
    case NODE_SYMBOL: case NODE_REF: compileLoadVar(node); return;
    case NODE_INT: emitOp(OP_PUSHI, node->value); return;
    case NODE_NUMBER: emitOp(OP_PUSHD, node->value); return;
    case NODE_BOOL: emitOp(OP_PUSHB, node->value); return;
    case NODE_STRING: emitOp(OP_PUSHS, stringOf(node)); return;
    case NODE_NULL: emitOp(OP_PUSHI, 0); return;
    case NODE_INC: case NODE_DEC:
        // An operand on the left is the postfix form: it is loaded before the change and yields
        // the old value. On the right it is changed first, then loaded.
        if (node->left) {
            // Tested before the load, which would otherwise compile the class member as a call.
            if (refuseClassMemberStore(node->left)) return;
            compileLoadVar(node->left);
            compileIncDec(node);
        } else {
            compileIncDec(node);
            compileLoadVar(node->right);
        }
        return;
    case NODE_LIST: compileArrayLiteral(node); return;
    // An index node only wraps its expression.
    case NODE_INDEX: compileExpr(node->left); return;
    default: break;
    }
    addError(node, 330, "compileExpr(): undefined operation");
}

void Compiler::compileAccessChain(AST* ref) {
    const AST* head = ref->left;
    // A literal or a class at the head has no variable to index, so the chain is compiled as a
    // method call without arguments.
    if (head && head->type == NODE_STRING) {
        compileMethodCall(ref, nullptr);
        return;
    }
    if (head && head->type == NODE_SYMBOL && symbols.findClass(head->symbol->name) >= 0) {
        compileMethodCall(ref, nullptr);
        return;
    }
    int count = 0;
    // Emits the steps from left to right, then their number: a[1].b gives the 1, a DOT with the
    // name index of b, and ARRAYD 2.
    for (AST* cell = ref->right; cell; cell = cell->right, ++count) {
        AST* item = cell->left;
        if (item && item->type == NODE_INDEX)
            compileExpr(item->left);
        else if (item && item->type == NODE_SYMBOL)
            emitOp(OP_DOT, item->symbol->nameIndex);
    }
    // The chain may be empty here, since compileMethodCall() cuts the method name off; then only
    // the variable load follows.
    if (count > 0) emitOp(OP_ARRAYD, count);
}

void Compiler::compileLoadVar(AST* node) {
    AST* head = node;
    if (node->type == NODE_REF) {
        head = node->left;
        if (head && head->type == NODE_SYMBOL && symbols.findClass(head->symbol->name) >= 0) {
            compileMethodCall(node, nullptr);
            return;
        }
        if (!head || head->type != NODE_SYMBOL) {
            addError(node, 330, "compile error compileLoadVar()");
            return;
        }
        // The indices come before the load of the head variable, the order that compileStoreVar()
        // and compileIncDec() keep too.
        compileAccessChain(node);
    } else if (node->type != NODE_SYMBOL) {
        addError(node, 330, "compile error compileLoadVar()");
        return;
    }
    const int envIndex = findEnvironment(head->symbol);
    // A negative result means that no declaration of the name is in scope.
    if (envIndex < 0) {
        addError(node, 201, head->symbol->name);
        return;
    }
    const Environment& env = environments[static_cast<size_t>(envIndex)];
    emitVariable(loadOpcode(env.kind), env, head->symbol);
}

bool Compiler::refuseClassMemberStore(AST* target) {
    // A target that is no reference is left to the caller, which does its own checks and
    // reporting.
    if (!target || target->type != NODE_REF) return false;
    const AST* head = target->left;
    if (!head || head->type != NODE_SYMBOL || symbols.findClass(head->symbol->name) < 0) return false;
    std::string name = head->symbol->name;
    const AST* first = target->right ? target->right->left : nullptr;
    // Adds the first member to the message, so "Math.PI = 3" is reported under the name Math.PI.
    if (first && first->type == NODE_SYMBOL) name += "." + first->symbol->name;
    addError(target, 330, name + ": a member of a class cannot be stored");
    return true;
}

void Compiler::compileStoreVar(AST* target, AST* value) {
    // The value precedes the target's indices and the store. It is compiled even when the target
    // is then refused, so errors inside it are reported as well.
    compileExpr(value);
    if (refuseClassMemberStore(target)) return;
    AST* head = target;
    if (target && target->type == NODE_REF) {
        compileAccessChain(target);
        head = target->left;
    }
    if (!head || head->type != NODE_SYMBOL) {
        addError(target, 330, "Error compileStoreVar(): ");
        return;
    }
    const int envIndex = findEnvironment(head->symbol);
    if (envIndex < 0) {
        addError(target, 201, head->symbol->name);
        return;
    }
    const Environment& env = environments[static_cast<size_t>(envIndex)];
    emitVariable(storeOpcode(env.kind), env, head->symbol);
}

void Compiler::compileIncDec(AST* node) {
    // Postfix nodes hold the operand on the left, prefix nodes on the right.
    AST* operand = node->left ? node->left : node->right;
    if (refuseClassMemberStore(operand)) return;
    AST* head = operand;
    if (operand && operand->type == NODE_REF) {
        compileAccessChain(operand);
        head = operand->left;
    }
    if (!head || head->type != NODE_SYMBOL) {
        addError(node, 330, "Error compileStoreVar(): ");
        return;
    }
    const int envIndex = findEnvironment(head->symbol);
    if (envIndex < 0) {
        addError(operand, 201, head->symbol->name);
        return;
    }
    const Environment& env = environments[static_cast<size_t>(envIndex)];
    // emitOp() answers the index of the new instruction. The reference must not be used after
    // another emit, which may move the code vector.
    INSTR& instr = output.code[static_cast<size_t>(emitOp(node->type == NODE_INC ? OP_INC : OP_DEC, env.slot))];
    instr.a = head->symbol->nameIndex;
    // One INC or DEC serves all kinds of variable; the matching store opcode in `mode` tells where
    // the slot lies.
    instr.mode = storeOpcode(env.kind);
}

// Leaves the arguments in order with their number after them, so f(a, b) emits a, b and PUSHI 2.
// An empty list still emits PUSHI 0.
int Compiler::compileArgs(AST* list) {
    int count = 0;
    for (AST* cell = list; cell; cell = cell->right, ++count) compileExpr(cell->left);
    emitOp(OP_PUSHI, count);
    return count;
}

void Compiler::compileCall(AST* nameNode, AST* arguments) {
    const Symbol* symbol = SymbolTable::getAt(nameNode);
    // Tested before any lookup, so a declaration named exit is not consulted, and its arguments
    // are not compiled.
    if (symbol->name == "exit") {
        emitSimple(OP_HALT);
        return;
    }
    const int envIndex = findEnvironment(symbol);
    if (envIndex < 0) {
        // The registry is asked only when no declaration has this name, so a script's own function
        // or variable takes precedence. The call then carries a name index instead of a slot.
        if (findGlobalFunction(symbol->name)) {
            compileArgs(arguments);
            emitOp(OP_CALL, symbol->nameIndex, 0);
        } else {
            addError(nameNode, 205, symbol->name);
        }
        return;
    }
    // A copy, so that the entry does not depend on `environments` staying in place while the
    // arguments are compiled.
    const Environment env = environments[static_cast<size_t>(envIndex)];
    // With the declaration at hand the argument count is checked now and missing arguments are
    // filled in.
    if (env.typeName == "Function" && env.node) {
        int count = 0;
        for (AST* cell = arguments; cell; cell = cell->right, ++count) compileExpr(cell->left);
        AST* params = listNth(env.node->right, 0);
        const int expected = listLength(params);
        if (count > expected) {
            addError(nameNode, 209, symbol->name);
            return;
        }
        // For f(a, b = 5), the call f(1) emits 1, 5 and the count 2; a parameter without a default
        // gets 0. The default's tree is compiled again at each call that needs it.
        for (; count < expected; ++count) {
            const AST* declarator = listNth(params, count);
            if (declarator && declarator->right)
                compileExpr(declarator->right);
            else
                emitOp(OP_PUSHI, 0);
        }
        emitOp(OP_PUSHI, count);
    } else {
        // The callee is not known here, so only the given arguments and their number are emitted.
        compileArgs(arguments);
    }
    emitOp(OP_CALL, env.slot, env.kind);
}

void Compiler::compileMethodCall(AST* chain, AST* arguments) {
    // Arguments and their count come first, then the receiver, the type name and the call itself.
    compileArgs(arguments);
    // Cut the method name off the end of the chain.
    if (!chain || !chain->right || !chain->left) {
        addError(chain, 330, "compile error compileMethodCall()");
        return;
    }
    AST* before = nullptr;
    AST* last = chain->right;
    // Finds the last cell and the one before it. For a.b.c() the chain keeps a.b as the receiver;
    // for a.f() there is no earlier cell and only the head remains. The cut changes the tree
    // itself, so the chain no longer holds the method name afterwards.
    while (last->right) {
        before = last;
        last = last->right;
    }
    if (before)
        before->right = nullptr;
    else
        chain->right = nullptr;
    const AST* member = last->left;
    if (!member || member->type != NODE_SYMBOL) {
        addError(chain, 330, "compile error compileMethodCall()");
        return;
    }
    const std::string& method = member->symbol->name;

    const AST* head = chain->left;
    std::string receiver;
    std::string type;
    if (head->type == NODE_SYMBOL) {
        receiver = head->symbol->name;
        type = head->symbol->typeName;
    } else if (head->type == NODE_STRING) {
        // The literal is its own receiver and is pushed here; `receiver` stays empty, which skips
        // both the class lookup and the variable load below.
        emitOp(OP_PUSHS, stringOf(head));
        type = "String";
    } else {
        addError(chain, 330, "compile error compileMethodCall()");
        return;
    }

    // A head that names a registered class makes this a static call, allowed only for a member
    // marked static.
    if (const ClassInterface* bound = receiver.empty() ? nullptr : findScriptClass(receiver)) {
        if (!bound->hasMember(method) || !bound->isStatic(method)) {
            addError(chain, 206, method);
            return;
        }
        // The b of 0 is a placeholder; resolveRequests() replaces it with the string index of the
        // full name, such as "Math.abs".
        output.requestString(emitOp(OP_PUSHS, 0), toWide(receiver + "." + method));
        type = receiver;
    } else {
        if (type.empty()) type = "Object";
        const ClassInterface* cls = findScriptClass(type);
        // A receiver of type Object, the choice for an untyped variable, or Event passes with any
        // method name; other types must have the member.
        if (!(cls && cls->hasMember(method)) && type != "Object" && type != "Event") {
            addError(chain, 206, type + "." + method);
            return;
        }
        // The chain has lost its method name by now, so this loads the receiver alone.
        if (!receiver.empty()) compileLoadVar(chain);
    }
    emitOp(OP_PUSHI, nameIndex(type));
    emitOp(OP_CCALL, nameIndex(method));
}

void Compiler::compileNew(AST* classNode, AST* arguments) {
    const Symbol* cls = SymbolTable::getAt(classNode);
    // The class is checked before the arguments, so an unknown one emits nothing.
    if (symbols.findClass(cls->name) < 0) {
        addError(classNode, 207, cls->name);
        return;
    }
    compileArgs(arguments);
    emitOp(OP_NEW, cls->nameIndex);
}

void Compiler::compileIs(AST* node) {
    // The right side is only a class name: it goes into the instruction and is not evaluated.
    const Symbol* cls = SymbolTable::getAt(node->right);
    if (symbols.findClass(cls->name) < 0) {
        addError(node, 207, cls->name);
        return;
    }
    compileExpr(node->left);
    emitOp(OP_IS, cls->nameIndex);
}

void Compiler::compileConditional(AST* condition, AST* thenPart, AST* elsePart) {
    compileExpr(condition);
    const int j1 = emitOp(OP_BEQ0, -1);
    compileExpr(thenPart);
    const int j2 = emitOp(OP_JUMP, -1);
    // Patched after the JUMP is emitted, so a false condition lands on the else part. With one
    // instruction per part, BEQ0 at 1 goes to 4 and the JUMP at 3 goes to 5.
    output.patch(j1, output.count(), true);
    compileExpr(elsePart);
    output.patch(j2, output.count(), true);
}

void Compiler::compileArrayLiteral(AST* list) {
    int count = 0;
    for (AST* cell = list; cell; cell = cell->right, ++count) compileExpr(cell->left);
    // Elements first, then their number: [4, 5] ends with PUSHARY 2.
    if (count > 0) emitOp(OP_PUSHARY, count);
}
