#!/usr/bin/env bash
# Checks the direction of dependencies under src/: a library includes only from libraries of
# its own rank or below (the rank table), the Qt rules per folder hold, and nothing under src/
# includes from apps/ or tests/. Folders that do not exist yet are skipped.
set -u
root=${1:?root}
cd "$root" || exit 2
fail=0

# The rank of each library: one line per library folder, lowest first. An include "x/..." is
# ranked by its first component, except under game/ and editor/, where the first two name the
# library ("game/menus/..."); a file belongs to the longest folder that holds it.
declare -A rank
rank[platform]=0
rank[foundation]=1
rank[database]=2
rank[script]=3
rank[text]=4
rank[media]=5
rank[map]=6
rank[rules]=7
rank[toolkit]=8
rank[game/windows]=9
rank[game/menus]=10
rank[game/battle]=11
rank[game/script]=12
rank[game/app]=13
rank[editor/text]=14
rank[editor/frame]=15
rank[editor/grid]=16
rank[editor/database]=17
rank[editor/map]=18
rank[apps]=19

# What each folder may use of Qt: none (no Qt header at all), gui (Qt Gui without widgets and
# without QPixmap, so that script threads may draw), widgets (everything). Subfolders are named
# with their path; the longest match wins. src/rules reaches Qt Gui only through src/media.
declare -A qt
qt[platform]=none
qt[foundation]=none
qt[database]=none
qt[script]=none
qt[text]=none
qt[rules]=none
qt[media]=gui
qt[media/audio]=none
qt[map]=gui
qt[game/windows]=gui
qt[game/menus]=gui
qt[game/battle]=gui
qt[game/script]=gui
qt[game/app]=widgets
qt[toolkit]=widgets
qt[editor]=widgets
qt[editor/map/core]=gui

# longestKey TABLE PATH: sets REPLY to the key of the associative array TABLE that is the
# longest folder prefix of PATH (relative to src/), or to nothing. The helpers below answer in
# REPLY rather than on standard output: a command substitution per include line forks a shell
# for each of thousands of lines.
longestKey() {
  local -n table=$1
  local path=$2 key
  REPLY=""
  for key in "${!table[@]}"; do
    case "$path/" in
      "$key/"*) [ ${#key} -gt ${#REPLY} ] && REPLY=$key ;;
    esac
  done
}

qtRule() {
  longestKey qt "${1#src/}"
  if [ -n "$REPLY" ]; then REPLY=${qt[$REPLY]}; else REPLY=widgets; fi
}

# The library an include names: "game/menus/x.h" -> game/menus, "media/x.h" -> media.
includedLibrary() {
  local path=$1 first rest
  first=${path%%/*}
  case "$first" in
    game|editor) rest=${path#*/}; REPLY="$first/${rest%%/*}" ;;
    *) REPLY=$first ;;
  esac
}

# The header names of Qt Widgets, from the installed headers (the module folder as a fallback).
widgetHeaders='QtWidgets/'
for dir in /usr/include/*/qt6/QtWidgets /usr/include/qt6/QtWidgets; do
  if [ -d "$dir" ]; then
    widgetHeaders=$(cd "$dir" && ls | grep -E '^Q[A-Za-z]+$' | paste -sd'|')
    widgetHeaders="QtWidgets/|($widgetHeaders)>"
    break
  fi
done

widgetPattern="[<\"/]($widgetHeaders|QPixmap>|QtWidgets)"

folders=()
for folder in src apps; do [ -d "$folder" ] && folders+=("$folder"); done

# Includes of another library, "other/...", checked against the rank of the including file.
while IFS= read -r hit; do
  file=${hit%%:*}
  case "$file" in
    apps/*) mine=${rank[apps]} ;;
    *) longestKey rank "${file#src/}"; [ -n "$REPLY" ] || continue; mine=${rank[$REPLY]} ;;
  esac
  included=${hit#*\"}
  included=${included%%\"*}
  includedLibrary "$included"
  library=$REPLY
  [ -n "${rank[$library]+x}" ] || continue
  if [ "${rank[$library]}" -gt "$mine" ]; then
    echo "${file%/*} includes from src/$library, which ranks above it: $hit"
    fail=1
  fi
  # The in-game windows draw through Graphics: no toolkit.
  case "$file" in
    src/game/windows/*) [ "$library" = toolkit ] && { echo "src/game/windows includes src/toolkit: $hit"; fail=1; } ;;
  esac
done < <(grep -rnE '^\s*#\s*include\s*"[a-z_]+/' "${folders[@]}" || true)

# Qt headers, checked per file against its folder's rule.
while IFS= read -r hit; do
  file=${hit%%:*}
  qtRule "${file%/*}"
  case "$REPLY" in
    none)
      echo "Qt header in a folder without Qt: $hit"; fail=1 ;;
    gui)
      if [[ $hit =~ $widgetPattern ]]; then
        echo "Qt Widgets or QPixmap in a Qt Gui folder: $hit"; fail=1
      fi ;;
  esac
done < <(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' src || true)

# The editor shares nothing with the game program but the libraries below both.
if [ -d src/editor ]; then
  hits=$(grep -rnE '^\s*#\s*include\s*"game/' src/editor || true)
  if [ -n "$hits" ]; then echo "src/editor includes from src/game:"; echo "$hits"; fail=1; fi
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
# FFmpeg's headers appear only in .cpp files of src/media/video and in its table of FFmpeg's
# functions (ffmpeg_functions.h), which only those files include.
hits=$(grep -rnE '^\s*#\s*include\s*<lib(av|sw)[a-z]*/' src | grep -vE '^src/media/video/([^/:]+\.cpp|ffmpeg_functions\.h):' || true)
if [ -n "$hits" ]; then echo "FFmpeg header outside src/media/video/*.cpp:"; echo "$hits"; fail=1; fi
hits=$(grep -rnE '^\s*#\s*include\s*"media/video/ffmpeg_functions\.h"' src tests tools | grep -vE '^src/media/video/[^/:]+\.cpp:' || true)
if [ -n "$hits" ]; then echo "FFmpeg's function table outside src/media/video/*.cpp:"; echo "$hits"; fail=1; fi
[ $fail = 0 ] && echo "layering: ok"
exit $fail
