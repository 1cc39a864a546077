#pragma once
// The registry as text, one listing that two programs with the same registration print alike:
// "class NAME" per class in byte order, under each its members in byte order
// ("  NAME static|instance ARITY[ hidden][ type=T]"), then "global NAME" lines, then
// "count classes=C members=M globals=G". Lines end in LF.
#include <string>

std::string dumpScriptRegistry();
