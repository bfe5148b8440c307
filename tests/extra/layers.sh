#!/usr/bin/env bash
# The top folders are layers, each one library that may use only the folders below it. Fails on an include
# that points up, on a folder's library that links a higher one, and on any circle in the folder graph.
# Before checking the tree, it checks itself on small trees that carry each of those faults.
#
# Usage: layers.sh [ROOT]   (ROOT defaults to the source tree holding this script)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# Bottom to top; the README's layout table gives the same order.
order=(engine framework game services ads ui gameplay flow scenes app)

rank_of() {
  local i
  for i in "${!order[@]}"; do
    if [ "${order[$i]}" = "$1" ]; then echo "$i"; return; fi
  done
  echo -1
}

# The folder a library target is built from.
folder_of_target() {
  case "$1" in
    shooter_scenes) echo scenes ;;
    shooter_app) echo app ;;
    engine_frontend) echo engine ;;
    *) echo "$1" ;;
  esac
}

# check ROOT: prints each fault, returns 1 when there is one.
check() {
  local root="$1" faults=0 edges
  edges="$(mktemp)"
  local folder rank
  for folder in "${order[@]}"; do
    [ -d "$root/$folder" ] || continue
    rank="$(rank_of "$folder")"
    # Includes: "folder/..." paths, the form the whole tree uses.
    while IFS=: read -r file line inc; do
      local to="${inc%%/*}" to_rank
      to_rank="$(rank_of "$to")"
      [ "$to_rank" -ge 0 ] || continue
      [ "$to" = "$folder" ] || echo "$folder $to" >>"$edges"
      if [ "$to_rank" -gt "$rank" ]; then
        echo "layers: ${file#"$root"/}:$line includes $inc, from $folder up to $to"
        faults=1
      fi
    done < <(grep -rnoE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' \
               "$root/$folder" | sed -E 's/^([^:]*):([0-9]+):.*"([^"]+)"/\1:\2:\3/')
    # Links: the library targets named in the folder's own CMakeLists.txt.
    [ -f "$root/$folder/CMakeLists.txt" ] || continue
    local word to to_rank
    for word in $(tr -s '()[:space:]' '\n\n\n' <"$root/$folder/CMakeLists.txt" |
                    awk '/^target_link_libraries$/ {on = 1; next} on && /^(PUBLIC|PRIVATE|INTERFACE)$/ {next}
                         on && /^[A-Za-z_][A-Za-z0-9_]*$/ {print} /^(add_|shooter_|set|if|endif|foreach|file|get_)/ {on = 0}'); do
      to="$(folder_of_target "$word")"
      to_rank="$(rank_of "$to")"
      [ "$to_rank" -ge 0 ] || continue
      [ "$to" = "$folder" ] || echo "$folder $to" >>"$edges"
      if [ "$to_rank" -gt "$rank" ]; then
        echo "layers: $folder/CMakeLists.txt links $word, from $folder up to $to"
        faults=1
      fi
    done
  done
  # A circle cannot exist without an arrow up, but the order above may one day miss a folder: ask tsort.
  if ! sort -u "$edges" | tsort >/dev/null 2>"$edges.err"; then
    echo "layers: the folders call each other in a circle:"
    sed 's/^/  /' "$edges.err"
    faults=1
  fi
  rm -f "$edges" "$edges.err"
  return "$faults"
}

# The check must see each fault: a tree of two folders, one fault at a time, and the words it must say.
self_test() {
  local tmp failed=0 fault expect out
  tmp="$(mktemp -d)"
  for fault in none include link cycle; do
    rm -rf "${tmp:?}"/*
    mkdir -p "$tmp/game" "$tmp/ui"
    echo '#include "game/A.h"' >"$tmp/ui/B.h"
    echo 'target_link_libraries(ui PUBLIC game engine)' >"$tmp/ui/CMakeLists.txt"
    echo '#pragma once' >"$tmp/game/A.h"
    echo 'target_link_libraries(game PUBLIC framework)' >"$tmp/game/CMakeLists.txt"
    case "$fault" in
      none) expect='' ;;
      include) expect='game/A.cpp:2 includes ui/B.h'; printf '#include <string>\n  #include "ui/B.h"\n' >"$tmp/game/A.cpp" ;;
      link) expect='links ui, from game up'
            printf 'shooter_library(game game)\ntarget_link_libraries(game PUBLIC\n  framework ui)\n' >"$tmp/game/CMakeLists.txt" ;;
      cycle) expect='in a circle'; echo '#include "ui/B.h"' >"$tmp/game/A.cpp" ;;
    esac
    if out="$(check "$tmp")"; then
      [ -z "$expect" ] && continue
    elif [ -n "$expect" ] && grep -qF "$expect" <<<"$out"; then
      continue
    fi
    echo "layers: the self-test with fault '$fault' did not report '${expect:-nothing}':"
    sed 's/^/  /' <<<"$out"
    failed=1
  done
  rm -rf "$tmp"
  return "$failed"
}

if [ "$#" -eq 0 ]; then
  self_test || exit 1
fi
root="${1:-$(cd "$here/../.." && pwd)}"
if ! check "$root"; then
  echo "layers: FAILED (order, bottom to top: ${order[*]})"
  exit 1
fi
echo "layers: every include and link points down (${order[*]})"
