#!/usr/bin/env bash
# Runs the program with its window on SDL's dummy display (no desktop needed), built with the window
# front end and the sanitizers: the window opens, draws every frame and closes; --headless never opens
# it; a display that cannot be had falls back to a headless run. The program of the main test build
# (SHOOTER_TEST_BUILD) is used when that build has the front end; otherwise build/frontend is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if ! pkg-config --exists sdl2; then
  echo "frontend_smoke: SDL2 is not installed; skipped"
  exit 0
fi

cached() { grep -q "^$2\$" "$1/CMakeCache.txt" 2>/dev/null; }
build="${SHOOTER_TEST_BUILD:-}"
if [ -n "$build" ] && cached "$build" 'SHOOTER_FRONTEND:BOOL=ON' && cached "$build" 'SHOOTER_SANITIZE:BOOL=ON' &&
  [ -x "$build/app/shooter" ]; then
  echo "frontend_smoke: using the program of $build"
else
  build="$root/build/frontend"
  jobs="${SHOOTER_JOBS:-$(nproc)}"
  echo "frontend_smoke: building the program with the window front end in $build ($jobs jobs)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DSHOOTER_SANITIZE=ON -DSHOOTER_TESTS=OFF -DSHOOTER_BENCH=OFF -DSHOOTER_FRONTEND=ON >/dev/null
  cmake --build "$build" --target shooter --parallel "$jobs"
fi
shooter="$build/app/shooter"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "frontend_smoke: $*" >&2; exit 1; }
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run() { env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$@"; }

echo "frontend_smoke: a windowed run, a headless one and one without a usable display"

run SDL_VIDEODRIVER=dummy "$shooter" --frames 60 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 ||
  fail "the windowed run failed: $(cat "$dir/out")"
grep -q '^\[Frontend\] window 540x960' "$dir/out" || fail "no window was opened: $(cat "$dir/out")"
grep -q '^\[Frontend\] closed after 60 frames' "$dir/out" || fail "not every frame was drawn: $(cat "$dir/out")"
if grep -qE '^\[(Error|Exception)\]' "$dir/out"; then fail "the windowed run logged errors: $(cat "$dir/out")"; fi

run SDL_VIDEODRIVER=dummy "$shooter" --headless --frames 5 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 ||
  fail "the headless run failed: $(cat "$dir/out")"
if grep -q 'Frontend' "$dir/out"; then fail "--headless opened the window: $(cat "$dir/out")"; fi

run SDL_VIDEODRIVER=no-such-display "$shooter" --frames 5 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 ||
  fail "the run without a usable display failed: $(cat "$dir/out")"
grep -q 'running headless' "$dir/out" || fail "no fallback to a headless run: $(cat "$dir/out")"

echo "frontend_smoke: the window drew 60 frames; headless and fallback runs stayed headless"
