#!/usr/bin/env bash
# The layering check must fail where it must: a small tree with one forbidden include of each
# kind, then the same tree with only allowed ones.
set -u
script=${1:?layering.sh}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/src/game/windows "$tree"/src/game/menus "$tree"/src/editor/text "$tree"/src/media "$tree"/src/database "$tree"/apps/game
echo '#include "game/windows/menu_window.h"' >"$tree"/src/game/menus/ok.cpp
echo '#include "media/bitmap.h"' >"$tree"/src/editor/text/ok.cpp
echo '#include "editor/text/ok.h"' >"$tree"/apps/game/main.cpp
if ! out=$(bash "$script" "$tree"); then echo "allowed includes were refused: $out"; exit 1; fi

check() {
  local file=$1 line=$2 expect=$3
  echo "$line" >"$tree/$file"
  if out=$(bash "$script" "$tree"); then echo "not caught: $file: $line"; exit 1; fi
  case "$out" in *"$expect"*) ;; *) echo "wrong report for $file: $out"; exit 1 ;; esac
  rm "$tree/$file"
}
check src/game/windows/up.cpp '#include "game/menus/shop.h"' "ranks above it"
check src/editor/text/game.cpp '#include "game/windows/scene.h"' "src/editor includes from src/game"
check src/media/up.cpp '#include "editor/text/ok.h"' "ranks above it"
check src/game/windows/tk.cpp '#include "toolkit/window.h"' "includes src/toolkit"
check src/media/app.cpp '#include "apps/game/x.h"' "apps/"
check src/game/menus/widget.cpp '#include <QWidget>' "Qt Widgets or QPixmap"
check src/game/menus/pixmap.cpp '#include <QPixmap>' "Qt Widgets or QPixmap"
check src/database/qt.cpp '#include <QString>' "folder without Qt"
echo "layering test: ok"
