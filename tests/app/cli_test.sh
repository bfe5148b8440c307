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
echo "cli_test: ok"
