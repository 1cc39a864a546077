/*
 * Checks how the list adapters treat bad indexes and who deletes their items. In
 * DefaultListAdapter, reading or setting a text, fetching an item and swapping throw
 * std::out_of_range, while ids, the enabled state and remove tolerate the same index. For
 * ArrayAdapter a shared counter of living objects shows whether removal and destruction delete the
 * items.
 */
#include "toolkit/adapter.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace adapter_test {
namespace {

using namespace toolkit;

TEST(DefaultListAdapter, EmptyAnswersAndOutOfRange) {
    DefaultListAdapter adapter;
    EXPECT_EQ(adapter.getCount(), 0);
    EXPECT_TRUE(adapter.isEmpty());
    EXPECT_EQ(adapter.getItemId(0), 0);
    EXPECT_FALSE(adapter.isEnabled(0));
    adapter.setEnabled(0, true);
    adapter.setItemId(0, 5);
    adapter.remove(0);
    EXPECT_EQ(adapter.getCount(), 0);

    adapter.add(ListItem("a", 1));
    // With one item stored, 1 is the first index past the end.
    for (int index : {-1, 1, 100}) {
        EXPECT_THROW(adapter.getItemText(index), std::out_of_range) << index;
        EXPECT_THROW(adapter.getItem(index), std::out_of_range) << index;
        EXPECT_THROW(adapter.swap(0, index), std::out_of_range) << index;
        EXPECT_THROW(adapter.setItemText("x", index), std::out_of_range) << index;
        EXPECT_EQ(adapter.getItemId(index), 0);
        EXPECT_FALSE(adapter.isEnabled(index));
    }
    adapter.remove(1);
    EXPECT_EQ(adapter.getCount(), 1);
}

TEST(DefaultListAdapter, SwapRemoveAndSetters) {
    DefaultListAdapter adapter;
    adapter.add(ListItem("zero", 10));
    adapter.add(ListItem("one", 11));
    adapter.add(ListItem("two", 12));
    // Disabling one row lets the swap show that the enabled state travels with the text and id.
    adapter.setEnabled(1, false);

    adapter.swap(2, 2);
    EXPECT_EQ(adapter.getItemText(2), "two");
    adapter.swap(0, 1);
    EXPECT_EQ(adapter.getItemText(0), "one");
    EXPECT_EQ(adapter.getItemId(0), 11);
    EXPECT_FALSE(adapter.isEnabled(0));
    EXPECT_EQ(adapter.getItemText(1), "zero");
    EXPECT_EQ(adapter.getItemId(1), 10);
    EXPECT_TRUE(adapter.isEnabled(1));

    adapter.setItemText("ONE", 0);
    adapter.setItemId(0, 99);
    EXPECT_EQ(adapter.getItem(0).text, "ONE");
    EXPECT_EQ(adapter.getItemId(0), 99);
    adapter.remove(0);
    EXPECT_EQ(adapter.getItemText(0), "zero");
    adapter.clear();
    EXPECT_TRUE(adapter.isEmpty());
}

// Counts living objects in the caller's variable. A copy would lower the count on destruction
// without having raised it, so instances are handed around by pointer.
struct Counted {
    explicit Counted(int& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    std::string getName() const { return "counted"; }
    int& alive;
};

TEST(ArrayAdapter, OwningDeletesAndNonOwningLeavesAlive) {
    int alive = 0;
    Counted kept1(alive), kept2(alive);
    {
        ArrayAdapter<Counted> borrowed(false);
        borrowed.add(&kept1);
        borrowed.add(&kept2);
        EXPECT_EQ(borrowed.getItemText(1), "counted");
        borrowed.remove(0);
        EXPECT_EQ(borrowed.getItem(0), &kept2);
    }
    EXPECT_EQ(alive, 2);
    {
        ArrayAdapter<Counted> owning;
        owning.add(new Counted(alive));
        owning.add(new Counted(alive));
        owning.add(new Counted(alive));
        EXPECT_EQ(alive, 5);
        owning.remove(1);
        // Only two items are left, so index 3 must delete nothing: five alive less the one removed
        // makes four.
        owning.remove(3);
        EXPECT_EQ(alive, 4);
        EXPECT_TRUE(owning.isEnabled(1));
        EXPECT_FALSE(owning.isEnabled(2));
        EXPECT_THROW(owning.getItem(2), std::out_of_range);
    }
    // The adapter's destructor deleted its last two items; the two locals remain.
    EXPECT_EQ(alive, 2);

    ArrayAdapter<std::string> strings;
    strings.add(new std::string("Sword"));
    EXPECT_EQ(strings.getItemText(0), "Sword");
    EXPECT_THROW(strings.getItemText(1), std::out_of_range);
}

}  // namespace
}  // namespace adapter_test
