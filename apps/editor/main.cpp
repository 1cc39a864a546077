#include "editor/frame/editor_main.h"

int main(int argc, char** argv) { return editor::runEditor(argc, argv); }
