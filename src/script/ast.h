#pragma once
// Syntax-tree nodes of the script parser, the arena that owns them, and the list helpers.
#include <cstdint>
#include <memory>
#include <vector>

struct Symbol;

// Node types. Operator nodes use the opcode numbers of their instruction or their token code.
enum NodeType : int32_t {
    NODE_PAIR = 0,
    NODE_ADD = 1,
    NODE_SUB = 2,
    NODE_MUL = 3,
    NODE_DIV = 4,
    NODE_MOD = 5,
    NODE_LAND = 10,
    NODE_LOR = 11,
    NODE_NOT = 12,
    NODE_LT = 29,
    NODE_LE = 30,
    NODE_EQ = 31,
    NODE_NE = 32,
    NODE_GE = 33,
    NODE_GT = 34,
    NODE_METHOD_CALL = 35,
    NODE_CALL = 36,
    NODE_NEW = 41,
    NODE_ASSIGN = 61,
    NODE_CLASS = 261,
    NODE_FUNCTION = 262,
    NODE_VAR = 263,
    NODE_DECLARATOR = 264,
    NODE_NAME_TYPE = 265,
    NODE_IF = 266,
    NODE_RETURN = 268,
    NODE_BLOCK = 269,
    NODE_FOR = 271,
    NODE_WHILE = 272,
    NODE_SWITCH = 274,
    NODE_CASE = 275,
    NODE_DEFAULT = 276,
    NODE_BREAK = 277,
    NODE_CONTINUE = 278,
    NODE_TYPEOF = 284,
    NODE_IS = 285,
    NODE_CONDITIONAL = 286,
    NODE_SYMBOL = 299,
    NODE_INT = 300,
    NODE_NUMBER = 301,
    NODE_BOOL = 302,
    NODE_STRING = 303,
    NODE_NULL = 306,
    NODE_BITAND = 311,
    NODE_BITOR = 312,
    NODE_BITXOR = 315,
    NODE_SHR = 316,
    NODE_SHL = 317,
    NODE_DEC = 329,
    NODE_INC = 330,
    NODE_LIST = 512,
    NODE_INDEX = 513,
    NODE_REF = 515,
};

struct AST {
    int16_t type = 0;
    // Nesting level of the tree below this node; statements start again at 0. It stops one
    // above the parser's limit, which is all the depth check needs, so it fits 16 bits.
    int16_t level = 0;
    int32_t value = 0;
    int32_t line = 0;
    int32_t file = 0;
    Symbol* symbol = nullptr;
    AST* left = nullptr;
    AST* right = nullptr;
};
static_assert(sizeof(AST) <= 40, "nodes are kept small: a large script makes millions of them");

// A chain while the parser builds it: its first node and the last cell appended (null when
// the chain is a lone node), so appending stays linear without a field in every node.
struct ListBuild {
    AST* head;
    AST* last;
};

// Highest nesting level a node records; anything deeper is already too deep.
constexpr int kMaxRecordedLevel = 1001;

// Owns every node of one compiler. Nodes are taken from blocks and given back all at once;
// `liveCount` counts the nodes handed out since the last release.
class NodeArena {
public:
    AST* make();
    void releaseAll();
    // Asks the processor to fetch the nodes numbered [first, end) in the order they were made
    // (at most the first kMaxPrefetchBytes of them) while other work goes on.
    void prefetch(int64_t first, int64_t end) const;
    int64_t liveCount() const { return live; }

private:
    static constexpr size_t kBlockSize = 4096;
    static constexpr int64_t kMaxPrefetchBytes = 32 * 1024;
    static constexpr size_t kWriteAhead = 16;
    // Raw storage; make() constructs each node in place, so no block is cleared in advance.
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    size_t block = 0;
    size_t used = 0;
    int64_t live = 0;
};

// Appends a LIST cell holding `item` behind the last node reached from `list` through the
// right links (from its last cell when known); a null head gives the new cell. Answers the
// chain with the new cell last.
ListBuild appendToList(NodeArena& arena, ListBuild list, AST* item);
// Item of the n-th cell; throws CompileException("bad access to list\n") on a non-list node.
AST* listNth(AST* cell, int n);
// Deep copy, with every copied node taken from the arena.
AST* copyAST(NodeArena& arena, const AST* node);
// Number of cells in a chain of LIST nodes.
int listLength(const AST* cell);
