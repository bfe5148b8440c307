#!/usr/bin/env bash
# The scripted player under every way the services and the network can let a player down: from an empty
# data folder it plays a fixed span, then the same folder plays on for a second span. Each setting must
# keep the game going and leave a consistent save file:
#   - the game keeps going: in the first span at least $min_fights fights end, some won and some lost,
#     each ends back on the main screen, no state lasts longer than $max_state_seconds seconds of play,
#     the scripted player never reports a stall, and both runs end normally;
#   - the save is consistent: coins never negative, no skin paid more watched ads than its price and one
#     skin worn, and the counters (level, coins earned and spent, sessions, plays, ads watched) only rise
#     from the first span's save to the second's.
# The spans and the bounds come from good runs: online the player ends a fight about every 70 s of play
# (13 in 15 minutes), the slowest setting (the network dropping) about every 75 s (12), and the longest
# state (a careful fight) lasts up to about 200 s.
#
# Latencies are counted in frames so that a run repeats on any machine. The sanitizer build of
# SHOOTER_TEST_BUILD is used (a 15-minute span takes it about 20 s); without it, build/matrix is built (release).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

span_frames=54000         # 15 minutes of play
more_frames=18000         # 5 more minutes from the same save
min_fights=8
max_state_seconds=300

build="${SHOOTER_TEST_BUILD:-}"
if [ -z "$build" ] || [ ! -x "$build/app/shooter" ] || [ ! -x "$build/tests/record_summary" ]; then
  build="$root/build/matrix"
  jobs="${SHOOTER_JOBS:-$(nproc)}"
  launcher=()
  if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  echo "play_matrix: building the program and record_summary in $build ($jobs jobs)"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHOOTER_TESTS=ON -DSHOOTER_BENCH=OFF \
    "${launcher[@]}" >/dev/null
  cmake --build "$build" --target shooter record_summary --parallel "$jobs" >/dev/null
fi
shooter="$build/app/shooter"
summary="$build/tests/record_summary"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

# ---------------------------------------------------------------- the settings
# Every setting starts from the same quick, frame-counted services; each changes one thing.
fetch='"remote_config": {"fetch": {"outcome": "success", "latency": {"frames": 12}}}'
kind() { # load, load latency, show, step latency
  echo "{\"load\": $1, \"load_latency\": $2, \"show\": $3, \"step_latency\": $4}"
}
services() { # rewarded show, interstitial show, load, load latency, step latency, app-open show
  local load="$3" latency="$4" step="$5"
  local banner_load="$load" open_load='"fill"'
  [ "$load" = '"no_fill"' ] && open_load='"fail"'
  echo "\"mediation\": {\"rewarded\": $(kind "$load" "$latency" "$1" "$step"),
    \"interstitial\": $(kind "$load" "$latency" "$2" "$step"),
    \"banner\": {\"load\": $banner_load, \"load_latency\": $latency}},
  \"mobile_ads\": {\"load\": $open_load, \"load_latency\": $latency, \"show\": $6, \"step_latency\": $step}"
}
rewarded='["opened", "rewarded", "closed"]'
inter='["opened", "show_succeeded", "closed"]'
open_show='["opened", "impression", "paid", "closed"]'
quick='{"frames": 30}'
setting() { # name, network, services
  printf '{"network": %s, %s, %s}\n' "$2" "$fetch" "$3" >"$dir/$1.json"
}
setting online '{"online": true}' "$(services "$rewarded" "$inter" '"fill"' "$quick" "$quick" "$open_show")"
setting offline '{"online": false}' "$(services "$rewarded" "$inter" '"fill"' "$quick" "$quick" "$open_show")"
setting loads_fail '{"online": true}' "$(services "$rewarded" "$inter" '"no_fill"' "$quick" "$quick" "$open_show")"
setting slow_loads '{"online": true}' \
  "$(services "$rewarded" "$inter" '"fill"' '{"frames": 1800}' "$quick" "$open_show")"
setting shows_fail '{"online": true}' "$(services \
  '{"steps": ["show_failed"], "failure": {"code": 509, "description": "Show failed"}}' \
  '{"steps": ["show_failed"], "failure": {"code": 509, "description": "Show failed"}}' \
  '"fill"' "$quick" "$quick" '["failed_to_show"]')"
# The reward two seconds after the close.
setting late_rewards '{"online": true}' \
  "$(services '["opened", "closed", "rewarded"]' "$inter" '"fill"' "$quick" '{"frames": 120}' "$open_show")"
# Off for two minutes early on and for a minute later, each drop coming during play.
setting network_drops \
  '{"online": true, "drops": [{"at_seconds": 100, "for_seconds": 120}, {"at_seconds": 420, "for_seconds": 60}]}' \
  "$(services "$rewarded" "$inter" '"fill"' "$quick" "$quick" "$open_show")"
names=(online offline loads_fail slow_loads shows_fail late_rewards network_drops)

# ---------------------------------------------------------------- one setting
check() {
  local name="$1" data="$dir/$1.data" run1="$dir/$1.run1" run2="$dir/$1.run2"
  local problems=()
  local status=0
  "$shooter" --headless --autoplay --seed 1 --frames "$span_frames" --data-dir "$data" \
    --sdk-settings "$dir/$name.json" >"$run1" 2>&1 || status=$?
  [ "$status" -eq 0 ] || problems+=("the first run ended with status $status")
  local first second
  first="$("$summary" "$data" 2>&1)" || problems+=("the first save could not be read: $first")
  status=0
  "$shooter" --headless --autoplay --seed 3 --frames "$more_frames" --data-dir "$data" \
    --sdk-settings "$dir/$name.json" >"$run2" 2>&1 || status=$?
  [ "$status" -eq 0 ] || problems+=("the second run ended with status $status")
  second="$("$summary" "$data" 2>&1)" || problems+=("the second save could not be read: $second")

  local won lost ended mains longest
  won=$(grep -c 'StateChanged: Complete --> Next' "$run1" || true)
  lost=$(grep -c 'StateChanged: GameOver --> Load' "$run1" || true)
  ended=$((won + lost))
  mains=$(grep -c 'StateChanged: Load --> Main' "$run1" || true)
  # The longest stay in one state, from the scripted player's own notes of the time of play.
  longest=$(sed -n 's/^\[AutoPlayer\] sees .* at \([0-9.]*\) s$/\1/p' "$run1" |
    awk -v end="$((span_frames / 60))" 'NR > 1 && $1 - last > max { max = $1 - last } { last = $1 }
      END { if (end - last > max) max = end - last; printf "%d", max }')
  [ "$ended" -ge "$min_fights" ] || problems+=("only $ended fights ended")
  [ "$won" -ge 1 ] || problems+=("no fight was won")
  [ "$lost" -ge 1 ] || problems+=("no fight was lost")
  [ "$mains" -ge "$ended" ] || problems+=("$ended fights ended but the main screen came $mains times")
  [ "$longest" -le "$max_state_seconds" ] || problems+=("one state lasted $longest s")
  if grep -q 'stalled' "$run1" "$run2"; then problems+=("the scripted player stalled: $(grep -h stalled "$run1" "$run2")"); fi
  if grep -qE '^\[Exception\]' "$run1" "$run2"; then problems+=("exceptions: $(grep -hE '^\[Exception\]' "$run1" "$run2" | head -n 3)"); fi

  if [ "$name" = network_drops ]; then
    [ "$(grep -c '^\[Network\] the device is offline' "$run1")" = 2 ] &&
      [ "$(grep -c '^\[Network\] the device is online again' "$run1")" = 2 ] ||
      problems+=("the network did not drop and return twice")
  fi

  field() { echo "$1" | sed -n "s/^$2=//p"; }
  local f a b
  for f in coins; do
    for b in "$first" "$second"; do
      [ "$(field "$b" $f)" -ge 0 ] 2>/dev/null || problems+=("$f went below zero or is missing")
    done
  done
  for b in "$first" "$second"; do
    [ "$(field "$b" skins_overpaid)" = 0 ] || problems+=("a skin was paid more ads than its price")
    [ "$(field "$b" skins_worn)" = 1 ] || problems+=("$(field "$b" skins_worn) skins are worn")
  done
  for f in level earned spent session total_play ad_rewarded ad_inter skins_owned; do
    a="$(field "$first" $f)"
    b="$(field "$second" $f)"
    [ -n "$a" ] && [ -n "$b" ] && [ "$b" -ge "$a" ] || problems+=("$f went from $a to $b")
  done
  [ "$(field "$second" session)" -gt "$(field "$first" session)" ] 2>/dev/null ||
    problems+=("the second run did not count a session")

  if [ "${#problems[@]}" -eq 0 ]; then
    echo "ok $name: $ended fights ended, $won won, $lost lost; longest state ${longest} s; coins $(field "$second" coins)"
  else
    echo "FAILED $name: $ended fights ended, $won won, $lost lost"
    printf '   %s\n' "${problems[@]}"
    echo "   the first run's last lines:"
    tail -n 15 "$run1" | sed 's/^/     /'
  fi
}

echo "play_matrix: ${#names[@]} settings, $span_frames frames from an empty folder and $more_frames more, with $shooter"
limit="${SHOOTER_JOBS:-4}"
for name in "${names[@]}"; do
  check "$name" >"$dir/$name.result" &
  while [ "$(jobs -rp | wc -l)" -ge "$limit" ]; do wait -n || true; done
done
wait
failed=0
for name in "${names[@]}"; do
  cat "$dir/$name.result"
  grep -q '^ok ' "$dir/$name.result" || failed=$((failed + 1))
done
passed=$((${#names[@]} - failed))
echo "play_matrix: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
