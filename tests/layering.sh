#!/usr/bin/env bash
# Checks the direction of dependencies: the headless folders use no Qt, and nothing under src/
# includes from apps/ or tests/.
set -u
root=${1:?root}
cd "$root" || exit 2
fail=0
for folder in src/platform src/foundation src/database src/script src/text src/media/audio; do
  [ -d "$folder" ] || continue
  hits=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$folder" || true)
  if [ -n "$hits" ]; then echo "Qt header in a headless folder:"; echo "$hits"; fail=1; fi
done
# The rules sit above map: no Qt Widgets there, and nothing below them includes them.
if [ -d src/rules ]; then
  hits=$(grep -rnE '^\s*#\s*include\s*[<"](QtWidgets/|Q(Widget|Application|Dialog|MainWindow|Label|PushButton)\b)' src/rules || true)
  if [ -n "$hits" ]; then echo "Qt Widgets header in src/rules:"; echo "$hits"; fail=1; fi
  for folder in src/platform src/foundation src/database src/script src/media src/map; do
    [ -d "$folder" ] || continue
    hits=$(grep -rnE '^\s*#\s*include\s*"rules/' "$folder" || true)
    if [ -n "$hits" ]; then echo "$folder includes from src/rules:"; echo "$hits"; fail=1; fi
  done
fi
# The in-game windows are built on script threads: no widgets, nothing of the toolkit.
if [ -d src/game/windows ]; then
  hits=$(grep -rnE '^\s*#\s*include\s*([<"](QtWidgets/|QWidget|QApplication|QMainWindow|QDialog|QMessageBox|QLabel|QLineEdit|QPushButton)|"(\.\./)*toolkit/)' src/game/windows || true)
  if [ -n "$hits" ]; then echo "Widgets or toolkit in src/game/windows:"; echo "$hits"; fail=1; fi
fi
hits=$(grep -rnE '^\s*#\s*include\s*"(\.\./)*(apps|tests)/' src || true)
if [ -n "$hits" ]; then echo "src/ includes from apps/ or tests/:"; echo "$hits"; fail=1; fi
# src/map sits above platform .. media: nothing below it includes it.
for folder in src/platform src/foundation src/database src/script src/media; do
  [ -d "$folder" ] || continue
  hits=$(grep -rnE '^\s*#\s*include\s*"map/' "$folder" || true)
  if [ -n "$hits" ]; then echo "map/ header below src/map:"; echo "$hits"; fail=1; fi
done
# Toolkit: media and map stay free of widgets; the toolkit sits below game, editor and apps.
hits=$(grep -rnE '^\s*#\s*include\s*[<"](QtWidgets/|Q(Widget|Application|Dialog|Pixmap|AbstractButton|PushButton|Label|Menu|StatusBar|ScrollBar|AbstractScrollArea|FileDialog|ToolTip|Style)\b)|QPixmap' src/media src/map 2>/dev/null; grep -n 'Widgets' src/media/deps.cmake src/map/deps.cmake 2>/dev/null; grep -rnE '^\s*#\s*include\s*"(game|editor|apps)/' src/toolkit 2>/dev/null || true)
if [ -n "$hits" ]; then echo "widgets below the toolkit, or the toolkit above its rank:"; echo "$hits"; fail=1; fi
[ $fail = 0 ] && echo "layering: ok"
exit $fail
