#pragma once
// The undo history of a cell array: it records rectangles of cells, not operations. The edit
// offers a committed copy of its cells; after a stroke the changed rectangle's old contents are
// pushed, and undo and redo swap a snapshot with the committed copy, which the edit then copies
// into what it shows. A whole-array step keeps every cell and two numbers of the edit (a floor's
// width and height) plus a tag the edit interprets (the transform that made the step); undo and
// redo swap them with the edit's through swapWhole. An action step holds no cells: it is a
// function the edit gives, called with true to undo and false to redo (edits of things beside
// the cells, such as a floor's events). All kinds share one list and one limit.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

template <class Cell>
struct Undo;

template <class Cell>
class AbstractUndoableEdit {
public:
    virtual ~AbstractUndoableEdit() = default;
    // The first cell of the array the history works on.
    virtual Cell* getData() = 0;
    virtual void onUndone() {}
    virtual void onRedone() {}
    // After every push, undo, redo and clear.
    virtual void onChanged() {}
    // Cells per row of the array.
    virtual int getStride() = 0;
    // A whole-array step is undone (undo true) or redone: the history has swapped the cells;
    // the edit swaps its size with the step's and follows the tag.
    virtual void swapWhole(Undo<Cell>& step, bool undo) {
        (void)step;
        (void)undo;
    }
};

template <class Cell>
struct Undo {
    std::vector<Cell> cells;
    int offset = 0;
    // Columns left .. right - 1, rows top .. bottom - 1.
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Whole-array steps: every cell of the array, the edit's two numbers and its tag.
    bool whole = false;
    int width = 0;
    int height = 0;
    int tag = 0;
    int tagX = 0;
    int tagY = 0;
    // Action steps: undoes (true) or redoes (false) the edit.
    std::function<void(bool)> action;
};

template <class Cell>
class UndoManager {
public:
    static constexpr int kDefaultLimit = 10;

    explicit UndoManager(int limit = kDefaultLimit) : limit(std::max(limit, 1)) {}
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;
    ~UndoManager() { dropAll(); }

    void setEdit(AbstractUndoableEdit<Cell>* value) { edit = value; }
    int getLimit() const { return limit; }

    // Records the committed contents of columns left .. right and rows top .. bottom
    // (inclusive corners).
    void push(int left, int top, int right, int bottom) {
        auto step = std::make_unique<Undo<Cell>>();
        step->left = left;
        step->top = top;
        step->right = right + 1;
        step->bottom = bottom + 1;
        stride = edit->getStride();
        const Cell* data = edit->getData();
        step->cells.reserve(static_cast<size_t>(step->right - left) * static_cast<size_t>(step->bottom - top));
        for (int r = top; r <= bottom; ++r) {
            const Cell* row = data + step->offset + static_cast<ptrdiff_t>(r) * stride;
            step->cells.insert(step->cells.end(), row + left, row + right + 1);
        }
        append(std::move(step));
    }

    // Records a whole-array step: `cells` are the array before it (count = the array's), with
    // the edit's two numbers and tag as they were before.
    void pushWhole(std::vector<Cell> cells, int width, int height, int tag, int tagX, int tagY) {
        auto step = std::make_unique<Undo<Cell>>();
        step->whole = true;
        step->cells = std::move(cells);
        step->width = width;
        step->height = height;
        step->tag = tag;
        step->tagX = tagX;
        step->tagY = tagY;
        append(std::move(step));
    }

    // Records an action step (see Undo::action); the edit has already been made.
    void pushAction(std::function<void(bool)> action) {
        auto step = std::make_unique<Undo<Cell>>();
        step->action = std::move(action);
        append(std::move(step));
    }

    bool canUndo() const { return !entries.empty() && current >= 0 && current <= last; }
    bool canRedo() const { return !entries.empty() && current < last; }
    bool isEmpty() const { return entries.empty(); }
    int size() const { return static_cast<int>(entries.size()); }

    bool undo() {
        if (!canUndo()) return false;
        Undo<Cell>& step = *entries[static_cast<size_t>(current)];
        swap(step, true);
        --current;
        edit->onUndone();
        edit->onChanged();
        return true;
    }

    bool redo() {
        if (!canRedo()) return false;
        ++current;
        swap(*entries[static_cast<size_t>(current)], false);
        edit->onRedone();
        edit->onChanged();
        return true;
    }

    void clear() {
        dropAll();
        if (edit) edit->onChanged();
    }

private:
    void append(std::unique_ptr<Undo<Cell>> step) {
        while (last != current) {
            entries.pop_back();
            --last;
        }
        if (last >= limit - 1) {
            entries.erase(entries.begin());
            --last;
            --current;
        }
        entries.push_back(std::move(step));
        ++last;
        ++current;
        edit->onChanged();
    }

    // Exchanges the step's cells with the array's, so the step then holds what the other
    // direction brings back.
    void swap(Undo<Cell>& step, bool undo) {
        if (step.action) {
            step.action(undo);
            return;
        }
        Cell* data = edit->getData();
        if (step.whole) {
            std::swap_ranges(step.cells.begin(), step.cells.end(), data);
            edit->swapWhole(step, undo);
            return;
        }
        const int width = step.right - step.left;
        size_t at = 0;
        for (int r = step.top; r < step.bottom; ++r) {
            Cell* row = data + step.offset + static_cast<ptrdiff_t>(r) * stride + step.left;
            std::swap_ranges(row, row + width, step.cells.begin() + static_cast<ptrdiff_t>(at));
            at += static_cast<size_t>(width);
        }
    }

    void dropAll() {
        entries.clear();
        current = -1;
        last = -1;
    }

    std::vector<std::unique_ptr<Undo<Cell>>> entries;
    int limit;
    int stride = 0;
    int last = -1;
    int current = -1;
    AbstractUndoableEdit<Cell>* edit = nullptr;
};
