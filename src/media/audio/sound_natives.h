#pragma once
// The script natives that make sound: the globals playSound, playBGM, stopBGM and stopSound, and
// the natives behind Audio.playMusic, Audio.playBGS and Audio.playSound. They read their
// arguments from the interpreter's stack; a missing name is "The number of arguments is
// invalid.".
class Interpreter;

// playSound(name [, wait]): a non-zero wait (only with exactly two arguments) blocks the
// script thread until the effect ends, at most 3,000 ms, or the script is asked to stop.
int scriptPlaySound(Interpreter& vm);
// playBGM(name [, mode]) / Audio.playBGS(name [, loop]): mode 1 unless argument 1 is 0;
// returns the name asked for before.
int scriptPlayBGM(Interpreter& vm);
int scriptPlayBGS(Interpreter& vm);
int scriptStopBGM(Interpreter& vm);
int scriptStopSound(Interpreter& vm);

// Registers the globals playSound, playBGM, stopBGM and stopSound.
void registerSoundFunctions();
