// The registry listing: member heads, overload chains, hidden and typed members, and what a
// snapshot leaves out.
#include <gtest/gtest.h>

#include "script/registry_dump.h"
#include "script/sq_class_def.h"
#include "script_test_support.h"

namespace {

// Only the signatures matter here: the listed counts follow from the parameters, 1 for one() and 0
// for size(). Members that take the Interpreter are listed as "any".
struct Widget {
    int32_t one(int32_t) { return 1; }
    int32_t two(int32_t, int32_t) { return 2; }
    int32_t own(Interpreter&) { return 0; }
    static int32_t size() { return 3; }
    static int32_t wide(Interpreter&) { return 0; }
};

// A second function with its own address, so that registering it under an old name counts as a
// replacement.
int otherNative(Interpreter&) { return 0; }

TEST(RegistryDump, ListsEveryMemberAndCounts) {
    // The registries are shared by the whole process, so entries left by other tests would
    // otherwise appear in the listing.
    clearScriptRegistries();
    SQClassDef<Widget> widget("Widget");
    widget.addMethod(&Widget::one, "f");
    // The same name with another count joins the chain of f instead of replacing it, which gives
    // "1,2" on one line.
    widget.addMethod(&Widget::two, "f");
    widget.addMethod(&Widget::one, "constructor");
    widget.addVMMethod(&Widget::own, "own");
    widget.addStaticMethod(&Widget::size, "secret", true);
    widget.addVMStaticMethod(&Widget::wide, "wide");
    widget.addConstant(&Widget::size, "SIZE", "int");
    registerScriptClass(&widget);
    registerGlobalFunction(fakeNative, "g");
    // The chain of f counts as one member here, giving 6; the form below counts each overload and
    // gives 7.
    EXPECT_EQ(dumpRegistry(),
              "class Widget\n"
              "  SIZE static 0 type=int\n"
              "  constructor instance 1\n"
              "  f instance 1,2\n"
              "  own instance any\n"
              "  secret static 0 hidden\n"
              "  wide static any\n"
              "global g\n"
              "count classes=1 members=6 globals=1\n");
    // The sorted form of the same collection: one line per overload, counted so.
    EXPECT_EQ(formatRegistryDump(dumpScriptRegistry()),
              "class Widget\n"
              "  SIZE static 0 type=int\n"
              "  constructor instance 1\n"
              "  f instance 1\n"
              "  f instance 2\n"
              "  own instance any\n"
              "  secret static 0 hidden\n"
              "  wide static any\n"
              "global g\n"
              "count classes=1 members=7 globals=1\n");
    // The registry refers to the local binding object, so it must be emptied before widget goes
    // out of scope. EXPECT checks let the test reach this line even after a mismatch.
    clearScriptRegistries();
}

TEST(RegistryDump, SinceSnapshotShowsOnlyWhatIsNewOrReplaced) {
    clearScriptRegistries();
    SQClassDef<Widget> kept("Kept");
    kept.addMethod(&Widget::one, "a");
    kept.addMethod(&Widget::one, "b");
    SQClassDef<Widget> before("Swapped");
    before.addMethod(&Widget::one, "a");
    registerScriptClass(&kept);
    registerScriptClass(&before);
    registerGlobalFunction(fakeNative, "g");
    registerGlobalFunction(fakeNative, "h");
    const RegistrySnapshot snapshot = takeRegistrySnapshot();

    // Changing kept after its registration still shows in the dump. The static b takes the place
    // of the instance b, while the untouched a is left out.
    kept.addStaticMethod(&Widget::size, "b");  // replaced
    kept.addStaticMethod(&Widget::size, "c");  // added
    // Its member a has the same signature as before, yet it is listed, because the class now has
    // another binding object.
    SQClassDef<Widget> after("Swapped");       // a new binding object under the old name
    after.addMethod(&Widget::one, "a");
    registerScriptClass(&after);
    registerGlobalFunction(otherNative, "h");  // replaced
    registerGlobalFunction(fakeNative, "i");   // added
    EXPECT_EQ(dumpRegistry(&snapshot),
              "class Kept\n"
              "  b static 0\n"
              "  c static 0\n"
              "class Swapped\n"
              "  a instance 1\n"
              "global h\n"
              "global i\n"
              "count classes=2 members=3 globals=2\n");
    // Against a snapshot taken just now nothing is new, so even the class headings disappear.
    const RegistrySnapshot now = takeRegistrySnapshot();
    EXPECT_EQ(dumpRegistry(&now), "count classes=0 members=0 globals=0\n");
    clearScriptRegistries();
}

}  // namespace
