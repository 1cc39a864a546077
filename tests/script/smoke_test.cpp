/*
 * Compiles a small call and prints its listing, asserting nothing.
 */
#include <gtest/gtest.h>

#include "script/compiler.h"
#include "script/listing.h"

TEST(Smoke, Call) {
    Compiler c;
    c.compile(u"function f() { return 1; } var x = f();");
    std::printf("%s", formatListing(c).c_str());
}
