#!/usr/bin/env bash
# Fuzzes the save-file reader briefly with libFuzzer, starting from the valid files in tests/data.
# Built with clang on its own, outside the main build. A crash, leak or sanitizer report fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
seconds="${NRBF_FUZZ_SECONDS:-25}"
cxx="${NRBF_FUZZ_CXX:-clang++}"
build="$root/build/fuzz"

if ! command -v "$cxx" >/dev/null; then
  echo "fuzz_nrbf: $cxx not found (scripts/setup installs clang)" >&2
  exit 1
fi
mkdir -p "$build/corpus"
flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined)
sources=("$root/tests/fuzz/fuzz_nrbf.cpp" "$root"/engine/storage/nrbf/*.cpp)
jobs="${SHOOTER_JOBS:-$(nproc)}"
echo "fuzz_nrbf: building ${#sources[@]} sources ($jobs jobs)"
mkdir -p "$build/obj"
printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c '
  src="$1"; shift; build="$1"; shift; cxx="$1"; shift
  "$cxx" "$@" -c "$src" -o "$build/obj/$(basename "$src" .cpp).o"' _ {} "$build" "$cxx" "${flags[@]}" -I "$root"
objects=()
for src in "${sources[@]}"; do objects+=("$build/obj/$(basename "$src" .cpp).o"); done
"$cxx" "${flags[@]}" "${objects[@]}" -o "$build/fuzz_nrbf"

# The corpus grows in the build folder from run to run; the seeds are always added again.
cp "$root"/tests/data/nrbf_*.gd "$build/corpus/"
echo "fuzz_nrbf: fuzzing for ${seconds}s"
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$build/fuzz_nrbf" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/" -print_final_stats=1 "$build/corpus" 2>"$build/fuzz.log" || {
  tail -n 60 "$build/fuzz.log" >&2
  echo "fuzz_nrbf: FAILED (input saved under $build/)" >&2
  exit 1
}
grep -E "^stat::(number_of_executed_units|new_units_added)" "$build/fuzz.log" || true
echo "fuzz_nrbf: no crash"
