#!/usr/bin/env bash
# Runs the built program the way a player and CI do: help, a short headless run, bad settings refused.
set -u
shooter="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "cli_test: $*" >&2; exit 1; }

"$shooter" --help | grep -q -- "--sdk-settings" || fail "--help does not list the options"
"$shooter" --headless --frames 20 --seed 1 --data-dir "$dir/data" >"$dir/out" 2>&1 || fail "a short headless run failed: $(cat "$dir/out")"
[ -d "$dir/data" ] || fail "the data folder was not made"

echo '{"mediation": {"rewarded": {"load": "fil"}}}' >"$dir/bad.json"
"$shooter" --headless --frames 1 --sdk-settings "$dir/bad.json" >"$dir/out" 2>&1
[ $? -eq 2 ] || fail "a malformed settings file was accepted"
grep -q 'mediation.rewarded.load' "$dir/out" || fail "the refusal does not say what is wrong"

"$shooter" --frames nope >"$dir/out" 2>&1
[ $? -eq 2 ] || fail "a bad option did not exit with 2"

# A stop during the start-up: the settings file is a pipe the program waits on, so the signal comes after
# the program started and before the player's record is loaded. It is said so, and nothing is saved.
mkfifo "$dir/settings"
"$shooter" --headless --frames 100 --seed 1 --data-dir "$dir/early" --sdk-settings "$dir/settings" >"$dir/out" 2>&1 &
pid=$!
exec 3>"$dir/settings"  # returns once the program has opened the pipe
kill -TERM "$pid"
echo '{}' >&3
exec 3>&-
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "a stop during the start-up ended with status $status: $(cat "$dir/out")"
grep -q "before the player's record was loaded; nothing was saved" "$dir/out" ||
  fail "a stop before the record was loaded was not reported: $(cat "$dir/out")"
[ ! -e "$dir/early/GameData.gd" ] || fail "a stop before the record was loaded wrote a save file"

# A stop once the record is loaded always saves it.
"$shooter" --headless --frames 100000000 --seed 1 --data-dir "$dir/late" >"$dir/out" 2>&1 &
pid=$!
for _ in $(seq 300); do
  grep -qE '^(Create|Load)Data in ' "$dir/out" && break
  sleep 0.1
done
kill -INT "$pid"
wait "$pid"
status=$?
[ $status -eq 0 ] || fail "a stop after the record was loaded ended with status $status: $(cat "$dir/out")"
[ -s "$dir/late/GameData.gd" ] || fail "a stop after the record was loaded did not save it: $(cat "$dir/out")"

# A save that fails at quit (here the temporary file cannot be made) keeps the log's lines, exits with 3
# and ends stderr with one line saying why.
mkdir -p "$dir/blocked/GameData.gd.tmp"
"$shooter" --headless --frames 5 --seed 1 --data-dir "$dir/blocked" >"$dir/out" 2>"$dir/err"
status=$?
[ $status -eq 3 ] || fail "a failed save at quit exited with $status: $(cat "$dir/out" "$dir/err")"
grep -q 'SaveData failed after ' "$dir/err" || fail "the failed save is not logged as failed: $(cat "$dir/out" "$dir/err")"
if grep -q '^SaveData in ' "$dir/out"; then fail "the failed save is logged as done: $(cat "$dir/out")"; fi
grep -q 'Save Error: GameData' "$dir/err" || fail "the save error is not logged: $(cat "$dir/err")"
tail -n 1 "$dir/err" | grep -q '^shooter: the save file could not be written at quit: ' ||
  fail "stderr does not end with the reason: $(cat "$dir/err")"
# A folder given as the settings file is named as such, as a bad command line.
mkdir -p "$dir/folder.json"
"$shooter" --headless --frames 1 --sdk-settings "$dir/folder.json" >"$dir/out" 2>&1
[ $? -eq 2 ] || fail "a folder as the settings file was accepted"
grep -q "folder.json: is a directory" "$dir/out" || fail "the refusal does not say it is a folder: $(cat "$dir/out")"

# Broken shipped content is not a bad command line: a broken sdk.json gives way to the built-in settings
# and an empty level list to the built-in level, which the scripted player wins.
root="$(cd "$(dirname "$0")/../.." && pwd)"
cp -r "$root/assets" "$dir/assets"
echo '{"mediation": ' >"$dir/assets/config/sdk.json"
echo '{"levelConfigs": []}' >"$dir/assets/levels.json"
SHOOTER_ASSETS="$dir/assets" "$shooter" --headless --autoplay --frames 6000 --seed 2 --data-dir "$dir/broken" \
  >"$dir/out" 2>"$dir/err"
status=$?
[ $status -eq 0 ] || fail "broken shipped content ended the run with $status: $(cat "$dir/err")"
grep -q 'config/sdk.json: not valid JSON: parse error at line 2, column 1' "$dir/err" ||
  fail "the broken sdk.json is not named with its place: $(cat "$dir/err")"
grep -q 'built-in default level' "$dir/out" "$dir/err" || fail "the empty level list was not replaced"
grep -q -- '--> Complete' "$dir/out" || fail "the built-in level was never won: $(grep StateChanged "$dir/out" | tail -5)"
# A seed repeats whatever the speed: drawing every frame for a screenshot slows the run, yet its log is
# the same line for line but for the dates of the start and the drawing's own lines.
same() { grep -v 'Frontend\]\|screenshot\|in [0-9]*ms$\|^/' "$1" | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9:]{8}#DATE#g'; }
# (The GL driver keeps a few one-time allocations to the end, as in the front end's smoke check.)
"$shooter" --headless --autoplay --frames 4000 --seed 4 --data-dir "$dir/fast" >"$dir/fast.log" 2>&1
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" "$shooter" --headless --autoplay --frames 4000 --seed 4 \
  --data-dir "$dir/slow" --screenshot "$dir/shot.png" >"$dir/slow.log" 2>&1
diff <(same "$dir/fast.log") <(same "$dir/slow.log") >"$dir/diff" ||
  fail "the same seed ran differently with a screenshot: $(head -20 "$dir/diff")"
echo "cli_test: ok"
