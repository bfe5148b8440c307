#!/usr/bin/env bash
# A shorter long run for CI: several seeds of the scripted player on the test build's program, each for
# twenty minutes of game time over every shipped map, failing on a level that never ends. The full
# run, with the memory check, is scripts/long-run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
shooter="${SHOOTER_TEST_BUILD:-$root/build/test}/app/shooter"
[ -x "$shooter" ] || { echo "long_run: no program at $shooter"; exit 1; }
jobs="${SHOOTER_JOBS:-4}"
[ "$jobs" -gt 4 ] && jobs=4
# Levels take a minute or two; one going on for 6 minutes of game time is stuck.
exec "$root/scripts/long-run" --shooter "$shooter" --seeds 12 --frames 72000 --memory-frames 0 --jobs "$jobs" \
  --stall 360
