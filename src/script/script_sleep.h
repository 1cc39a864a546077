#pragma once
// System.sleep(ms): the script waits ms milliseconds; it takes exactly one argument and gives 1.
//
// A game script runs on a thread of its own while the main thread waits for it to wait, so a
// sleep holds the whole program. A script sleeps where it is only as long as the waitless budget
// allows (its sleeps since it last waited for a frame, added up); a sleep that would take it past
// the budget gives control back and waits frame by frame, as System.wait does. On the caller's
// thread (a synchronous run) there is no one to hand over to: a sleep longer than the budget
// ends the run with a run-time error. Every sleep ends early when the script is asked to stop;
// when the program is asked to end (a quit signal) a sleep gives control back at once.
class Interpreter;

int systemSleep(Interpreter& vm);
