#pragma once
// Wires the rules into the records and the script engine: the fighter script classes and the
// class-formula evaluator of the characters. Idempotent; the game start-up, dkit and the tests
// call it before the first rule runs.
namespace rules {
void installRules();
}  // namespace rules
