#!/usr/bin/env bash
# Checks the direction of dependencies: the headless folders use no Qt, and nothing under src/
# includes from apps/ or tests/.
set -u
root=${1:?root}
cd "$root" || exit 2
fail=0
for folder in src/platform src/foundation src/database src/script; do
  [ -d "$folder" ] || continue
  hits=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$folder" || true)
  if [ -n "$hits" ]; then echo "Qt header in a headless folder:"; echo "$hits"; fail=1; fi
done
# The in-game windows are built on script threads: no widgets, nothing of the toolkit.
if [ -d src/game/windows ]; then
  hits=$(grep -rnE '^\s*#\s*include\s*([<"](QtWidgets/|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QLabel|QLineEdit|QPushButton)|"(\.\./)*toolkit/)' src/game/windows || true)
  if [ -n "$hits" ]; then echo "Widgets or toolkit in src/game/windows:"; echo "$hits"; fail=1; fi
fi
hits=$(grep -rnE '^\s*#\s*include\s*"(\.\./)*(apps|tests)/' src || true)
if [ -n "$hits" ]; then echo "src/ includes from apps/ or tests/:"; echo "$hits"; fail=1; fi
[ $fail = 0 ] && echo "layering: ok"
exit $fail
