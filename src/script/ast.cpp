#include "script/ast.h"

#include <algorithm>
#include <new>
#include <utility>

#include "script/compile_exception.h"

AST* NodeArena::make() {
    if (block < blocks.size() && used == kBlockSize) {
        ++block;
        used = 0;
    }
    if (block == blocks.size()) blocks.push_back(std::make_unique_for_overwrite<unsigned char[]>(kBlockSize * sizeof(AST)));
    AST* node = new (blocks[block].get() + used++ * sizeof(AST)) AST{};
    ++live;
    return node;
}

void NodeArena::releaseAll() {
    // Blocks stay allocated for the next parse; only the bookkeeping starts again.
    block = 0;
    used = 0;
    live = 0;
}

AST* appendToList(NodeArena& arena, AST* list, AST* item) {
    AST* cell = arena.make();
    cell->type = NODE_LIST;
    cell->left = item;
    cell->level = item ? item->level : 0;
    if (!list) return cell;
    AST* last = list->tail ? list->tail : list;
    while (last->right) last = last->right;
    last->right = cell;
    list->tail = cell;
    list->level = std::max(list->level, cell->level);
    return list;
}

AST* listNth(AST* cell, int n) {
    for (;;) {
        if (!cell || cell->type != NODE_LIST) throw CompileException(u"bad access to list\n");
        if (n == 0) return cell->left;
        --n;
        cell = cell->right;
    }
}

int listLength(const AST* cell) {
    int n = 0;
    for (; cell; cell = cell->right) ++n;
    return n;
}

namespace {
AST* copyNode(NodeArena& arena, const AST* node) {
    AST* copy = arena.make();
    copy->type = node->type;
    copy->value = node->value;
    copy->line = node->line;
    copy->file = node->file;
    copy->symbol = node->symbol;
    copy->level = node->level;
    return copy;
}
}  // namespace

AST* copyAST(NodeArena& arena, const AST* node) {
    if (!node) return nullptr;
    // Right links (lists and accessor chains) are followed in a loop; only left children
    // recurse, and their depth is bounded by the parser's nesting limit.
    AST* head = copyNode(arena, node);
    AST* out = head;
    for (;;) {
        out->left = copyAST(arena, node->left);
        if (!node->right) break;
        node = node->right;
        out->right = copyNode(arena, node);
        out = out->right;
    }
    return head;
}
