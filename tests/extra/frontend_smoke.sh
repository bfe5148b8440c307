#!/usr/bin/env bash
# The window front end (sanitizers on), under a virtual X display with Mesa's software renderer: the
# pictures of a small scene are checked (frontend_render_check); the program opens its window, draws every
# frame and writes a screenshot; --headless never opens it, but still writes its screenshot off screen or as
# the plain picture; without a display it falls back to a headless run. The programs of the main test build
# (SHOOTER_TEST_BUILD) are used when that build has the front end; otherwise build/frontend is built.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
if ! pkg-config --exists sdl2 SDL2_ttf epoxy || ! command -v xvfb-run >/dev/null; then
  echo "frontend_smoke: SDL2, SDL2_ttf, libepoxy or xvfb is not installed; skipped"
  exit 0
fi

cached() { grep -q "^$2\$" "$1/CMakeCache.txt" 2>/dev/null; }
build="${SHOOTER_TEST_BUILD:-}"
if [ -n "$build" ] && cached "$build" 'SHOOTER_FRONTEND:BOOL=ON' && cached "$build" 'SHOOTER_SANITIZE:BOOL=ON' &&
  [ -x "$build/app/shooter" ] && [ -x "$build/tests/frontend_render_check" ]; then
  echo "frontend_smoke: using the programs of $build"
else
  build="$root/build/frontend"
  jobs="${SHOOTER_JOBS:-$(nproc)}"
  echo "frontend_smoke: building the programs with the window front end in $build ($jobs jobs)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DSHOOTER_SANITIZE=ON -DSHOOTER_TESTS=ON -DSHOOTER_BENCH=OFF -DSHOOTER_FRONTEND=ON >/dev/null
  cmake --build "$build" --target shooter frontend_render_check --parallel "$jobs"
fi
shooter="$build/app/shooter"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "frontend_smoke: $*" >&2; exit 1; }
# The GL driver keeps a few one-time allocations to the end; leaks of our own code are caught by the
# unit tests and the headless runs.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
xvfb() { xvfb-run -a -s "-screen 0 1024x1024x24" "$@"; }

echo "frontend_smoke: the picture checks, a windowed run, a headless one and one without a usable display"
xvfb "$build/tests/frontend_render_check" >"$dir/out" 2>&1 || fail "the picture checks failed: $(cat "$dir/out")"

# The scripted player answers the age gate and takes the game into a fight, which the screenshot shows.
xvfb "$shooter" --autoplay --frames 1000 --seed 1 --data-dir "$dir/data" --screenshot "$dir/shot.png" >"$dir/out" 2>&1 ||
  fail "the windowed run failed: $(cat "$dir/out")"
grep -q 'StateChanged: Ready --> Play' "$dir/out" || fail "the windowed run never reached a fight: $(cat "$dir/out")"
grep -q '^\[Frontend\] window 540x960' "$dir/out" || fail "no window was opened: $(cat "$dir/out")"
grep -q '^\[Frontend\] closed after 1000 frames' "$dir/out" || fail "not every frame was drawn: $(cat "$dir/out")"
grep -q "screenshot written to $dir/shot.png" "$dir/out" || fail "no screenshot: $(cat "$dir/out")"
if grep -qE '^\[(Error|Exception)\]' "$dir/out"; then fail "the windowed run logged errors: $(cat "$dir/out")"; fi
[ "$(head -c 8 "$dir/shot.png" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "the screenshot is no PNG"

xvfb "$shooter" --headless --frames 5 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 ||
  fail "the headless run failed: $(cat "$dir/out")"
if grep -q 'Frontend' "$dir/out"; then fail "--headless opened the window: $(cat "$dir/out")"; fi

env -u DISPLAY -u WAYLAND_DISPLAY "$shooter" --headless --frames 5 --seed 1 --data-dir "$dir/data" \
  --screenshot "$dir/headless.png" >"$dir/out" 2>&1 || fail "the headless screenshot run failed: $(cat "$dir/out")"
[ -s "$dir/headless.png" ] || fail "no headless screenshot: $(cat "$dir/out")"

env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=no-such-display "$shooter" --frames 5 --seed 1 \
  --data-dir "$dir/data" >"$dir/out" 2>&1 || fail "the run without a usable display failed: $(cat "$dir/out")"
[ "$(grep -c 'running headless' "$dir/out")" = 1 ] || fail "no single-line fallback to a headless run: $(cat "$dir/out")"

xvfb env SHOOTER_FONT_DIR="$dir/no-fonts" "$shooter" --frames 5 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 ||
  fail "the run without fonts failed: $(cat "$dir/out")"
grep -q 'missing font.*running headless' "$dir/out" || fail "no fallback without fonts: $(cat "$dir/out")"

echo "frontend_smoke: pictures checked; the window played 1000 frames into a fight and wrote a screenshot; fallbacks stayed headless"
