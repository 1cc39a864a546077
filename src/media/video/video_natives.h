#pragma once
// The script function playVideo(path): plays a movie of the project through the video host
// and waits, yielding once per frame, until it ends, is skipped or fails (true), or the script
// is stopped (false). False at once when it cannot start, in a synchronous run or without a host.
class Interpreter;

int scriptPlayVideo(Interpreter& vm);
// Registers the global "playVideo" (the game registers it with its natives; tests and dkit
// call this).
void registerVideoNatives();
