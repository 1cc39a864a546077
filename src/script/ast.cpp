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
    unsigned char* place = blocks[block].get() + used * sizeof(AST);
    // The blocks of a large script's tree are out of the cache when a parse reaches them
    // again; the node a few places on is asked for now, so its line is there when it is made.
    if (used + kWriteAhead < kBlockSize) __builtin_prefetch(place + kWriteAhead * sizeof(AST), 1);
    ++used;
    AST* node = new (place) AST{};
    ++live;
    return node;
}

void NodeArena::releaseAll() {
    // Blocks stay allocated for the next parse; only the bookkeeping starts again.
    block = 0;
    used = 0;
    live = 0;
}

void NodeArena::prefetch(int64_t first, int64_t end) const {
    end = std::min({end, live, first + kMaxPrefetchBytes / static_cast<int64_t>(sizeof(AST))});
    constexpr int64_t kLine = 64;
    while (first < end) {
        const size_t index = static_cast<size_t>(first) / kBlockSize;
        const int64_t inBlock = std::min(end - first, static_cast<int64_t>(kBlockSize - static_cast<size_t>(first) % kBlockSize));
        const unsigned char* start = blocks[index].get() + static_cast<size_t>(first) % kBlockSize * sizeof(AST);
        const int64_t bytes = inBlock * static_cast<int64_t>(sizeof(AST));
        for (int64_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(start + offset);
        first += inBlock;
    }
}

ListBuild appendToList(NodeArena& arena, ListBuild list, AST* item) {
    AST* cell = arena.make();
    cell->type = NODE_LIST;
    cell->left = item;
    cell->level = item ? item->level : 0;
    if (!list.head) return ListBuild{cell, cell};
    AST* last = list.last ? list.last : list.head;
    while (last->right) last = last->right;
    last->right = cell;
    list.head->level = std::max(list.head->level, cell->level);
    return ListBuild{list.head, cell};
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
