// dkit: the developer tool of the kit. Each subcommand is one file of this folder that
// registers itself in the command table.
#include <cstdio>
#include <cstring>

#include "dkit_commands.h"

int main(int argc, char** argv) { return dkit::run(argc, argv); }
