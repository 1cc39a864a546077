#!/usr/bin/env bash
# Checks the direction of dependencies under src/: a library includes only from libraries of
# its own rank or below (the rank table), the Qt rules per folder hold, and nothing under src/
# includes from apps/ or tests/. Folders that do not exist yet are skipped.
set -u
root=${1:?root}
cd "$root" || exit 2
fail=0

# The rank of each library: one line per library, lowest first.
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
rank[game]=9
rank[editor]=10
rank[apps]=11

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
qt[toolkit]=widgets
qt[game]=widgets
qt[editor]=widgets

qtRule() {
  local path=$1 best="" key
  for key in "${!qt[@]}"; do
    case "$path/" in
      "src/$key/"*) [ ${#key} -gt ${#best} ] && best=$key ;;
    esac
  done
  [ -n "$best" ] && echo "${qt[$best]}" || echo widgets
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

for library in "${!rank[@]}"; do
  folder=src/$library
  [ -d "$folder" ] || continue
  mine=${rank[$library]}
  # Includes of another library: "other/...".
  while IFS= read -r hit; do
    included=${hit#*\"}
    included=${included%%/*}
    [ -n "${rank[$included]+x}" ] || continue
    if [ "${rank[$included]}" -gt "$mine" ]; then
      echo "src/$library includes from src/$included, which ranks above it: $hit"
      fail=1
    fi
    # The in-game windows draw through Graphics: no toolkit.
    case "$hit" in
      src/game/windows/*) [ "$included" = toolkit ] && { echo "src/game/windows includes src/toolkit: $hit"; fail=1; } ;;
    esac
  done < <(grep -rnE '^\s*#\s*include\s*"[a-z_]+/' "$folder" || true)

  # Qt headers, checked per file against its folder's rule.
  while IFS= read -r hit; do
    file=${hit%%:*}
    rule=$(qtRule "$(dirname "$file")")
    case "$rule" in
      none)
        echo "Qt header in a folder without Qt: $hit"; fail=1 ;;
      gui)
        if echo "$hit" | grep -qE "[<\"/]($widgetHeaders|QPixmap>|QtWidgets)"; then
          echo "Qt Widgets or QPixmap in a Qt Gui folder: $hit"; fail=1
        fi ;;
    esac
  done < <(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Za-z]+|Qt[A-Za-z]*/)' "$folder" || true)
done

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
# FFmpeg's headers appear only in .cpp files of src/media/video.
hits=$(grep -rnE '^\s*#\s*include\s*<lib(av|sw)[a-z]*/' src | grep -vE '^src/media/video/[^/:]+\.cpp:' || true)
if [ -n "$hits" ]; then echo "FFmpeg header outside src/media/video/*.cpp:"; echo "$hits"; fail=1; fi
[ $fail = 0 ] && echo "layering: ok"
exit $fail
