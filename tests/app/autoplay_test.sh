#!/usr/bin/env bash
# The scripted player from an empty data folder: 20 minutes of game time win some levels and lose some,
# each level ending back on the main screen; the record it saves (the level reached, the play count) is
# where a second run starts from, and shows what it did between levels (upgrades bought, a skin owned, coins
# earned and spent). Frames can be given as the second argument for slow builds; the third is the program
# that reads a save file (record_summary).
set -u
shooter="$1"
frames="${2:-72000}"
summary="${3:-}"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "autoplay_test: $*" >&2; exit 1; }

"$shooter" --headless --autoplay --frames "$frames" --seed 1 --data-dir "$dir/data" >"$dir/run1" 2>&1 ||
  fail "the first run failed: $(tail -n 20 "$dir/run1")"
wins=$(grep -c 'StateChanged: Complete --> Next' "$dir/run1")
losses=$(grep -c 'StateChanged: GameOver --> Load' "$dir/run1")
[ "$wins" -ge 3 ] || fail "won $wins levels, fewer than three"
[ "$losses" -ge 1 ] || fail "lost no level"
# Every level ends on the main screen before the next one is played.
ends=$((wins + losses))
mains=$(grep -c 'StateChanged: Load --> Main' "$dir/run1")
[ "$mains" -ge "$ends" ] || fail "$ends levels ended but the main screen came $mains times"
[ -s "$dir/data/GameData.gd" ] || fail "nothing was saved"
# Every text the screens, popups and notices of the run showed is in the tables.
if grep -q '\[LocalizationHelper\]' "$dir/run1"; then
  fail "texts missing from the tables: $(grep '\[LocalizationHelper\]' "$dir/run1" | sort -u | head -n 5)"
fi

# The record shows the menus were used: coins earned and spent, upgrades bought, a skin of its own.
if [ -n "$summary" ]; then
  record="$("$summary" "$dir/data")" || fail "the save file could not be read: $record"
  field() { echo "$record" | sed -n "s/^$1=//p"; }
  [ "$(field earned)" -gt 0 ] || fail "no coins were earned: $record"
  [ "$(field spent)" -gt 0 ] || fail "no coins were spent: $record"
  upgrades=$(( $(field damage) + $(field speed) + $(field hp) + $(field armor) ))
  [ "$upgrades" -gt 0 ] || fail "no upgrade was bought: $record"
  [ "$(field skins_owned)" -gt "$(field skins_at_start)" ] || fail "no skin was bought or unlocked: $record"
fi

# The same seed and data give the same game.
cp -r "$dir/data" "$dir/copy"
last_level=$(grep -o 'Init Map Level [0-9]*' "$dir/run1" | tail -n 1 | grep -o '[0-9]*$')
last_play=$(grep -o 'total_play property: [0-9]*' "$dir/run1" | tail -n 1 | grep -o '[0-9]*$')
[ "$last_level" -ge 3 ] || fail "the levels won did not move the player on (last level $last_level)"

"$shooter" --headless --autoplay --frames 3000 --seed 1 --data-dir "$dir/data" >"$dir/run2" 2>&1 ||
  fail "the second run failed: $(tail -n 20 "$dir/run2")"
first_level=$(grep -o 'Init Map Level [0-9]*' "$dir/run2" | head -n 1 | grep -o '[0-9]*$')
first_play=$(grep -o 'total_play property: [0-9]*' "$dir/run2" | head -n 1 | grep -o '[0-9]*$')
[ "$first_level" = "$last_level" ] || fail "the second run started on level $first_level, not $last_level"
[ "$first_play" -gt "$last_play" ] || fail "the play count went from $last_play back to $first_play"

"$shooter" --headless --autoplay --frames 3000 --seed 1 --data-dir "$dir/copy" >"$dir/run3" 2>&1
# Timings, wall-clock dates and the folder's own path are the only lines allowed to differ.
same() { grep -v ' in [0-9]*ms$\|fetch time\|^/' "$1" | sed -E 's#[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}#<date>#g'; }
diff <(same "$dir/run2") <(same "$dir/run3") >/dev/null ||
  fail "the same seed and data folder gave a different log"
echo "autoplay_test: ok ($wins won, $losses lost)"
