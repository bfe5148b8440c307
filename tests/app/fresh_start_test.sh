#!/usr/bin/env bash
# A first start from an empty data folder, played for a while, logs no warning or error but those a first
# start really has; a second start on the same folder has none of those either.
set -u
shooter="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "fresh_start_test: $*" >&2; exit 1; }

# Lines a start may log without a fault: the ad layer, with no ad network behind it, says that an ad is
# not available and that the mobile ads formats other than app-open are off; the game scene's boot notes
# that the splash has loaded the record already; the record's properties come before the analytics are
# up (the splash loads the record first); a negative remote default does not read as a real number.
expected='^\[Warning\] (\[AdsManager\] .*NOT AVAIABLE|GameData not NULL$|ADMOB DOInit --> the interstitial, rewarded and banner formats are off in this build$|\[Firebase\] AnalyticStatus: Initialing$|\[Firebase\] RemoteGetValueFloat fps_timePlayToShowAdReduce: "-5" is not a number$)'

run() {  # run <name>: plays 3000 frames on the shared data folder, the log in $dir/<name>
  "$shooter" --headless --frames 3000 --seed 1 --data-dir "$dir/data" >"$dir/$1" 2>&1 ||
    fail "the $1 run failed: $(cat "$dir/$1")"
}
faults() {  # faults <name>: its warnings and errors, less those expected
  grep -E '^\[(Warning|Error|Exception)\] ' "$dir/$1" | grep -vE "$expected"
}

run first
grep -qx '\[Warning\] \[LoadData\] Error GameData NOT found' "$dir/first" || fail "the first start found a save file"
grep -q '^StateChanged: Ready --> Play' "$dir/first" || fail "the first start did not reach the fight: $(cat "$dir/first")"
unexpected="$(faults first | grep -vxF '[Warning] [LoadData] Error GameData NOT found')"
[ -z "$unexpected" ] || fail "the first start logged: $unexpected"

run second
unexpected="$(faults second)"
[ -z "$unexpected" ] || fail "the second start logged: $unexpected"
grep -q 'no one to answer' "$dir/second" && fail "the consent was asked again at the second start"
echo "fresh_start_test: ok"
