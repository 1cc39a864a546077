/* The embedded JavaScript engine, compiled from the distribution's single source with the
   time-out check switched on (the hook is in jscript.cpp). */
#define DUK_COMPILING_DUKTAPE
#include "/usr/share/duktape/duk_config.h"

#undef DUK_USE_INTERRUPT_COUNTER
#define DUK_USE_INTERRUPT_COUNTER
#undef DUK_USE_EXEC_TIMEOUT_CHECK
#define DUK_USE_EXEC_TIMEOUT_CHECK(udata) kitJScriptTimedOut(udata)
duk_bool_t kitJScriptTimedOut(void* udata);

#include "/usr/share/duktape/duktape.c"
