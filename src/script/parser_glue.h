#pragma once
// The entry points the generated parser calls and the one the compiler calls.
class Compiler;
union SCRIPTYYSTYPE;

int scriptyylex(SCRIPTYYSTYPE* value, Compiler* compiler);
void scriptyyerror(Compiler* compiler, const char* message);
int scriptyyparse(Compiler* compiler);
