#include "editor/frame/editor_main.h"
#include "editor/map/map_editor_extensions.h"

int main(int argc, char** argv) {
    editor::installMapEditor();
    return editor::runEditor(argc, argv);
}
