#!/usr/bin/env bash
# Builds the simulated services and their thread tests with ThreadSanitizer in a build folder of their
# own, and runs them: the worker continuations and the paid event must cross threads without a race.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/tsan-sdk"
mkdir -p "$build/obj"

cxx="${CXX:-g++}"
flags=(-std=c++20 -O1 -g -fsanitize=thread -fno-omit-frame-pointer -Wall -Wextra -pthread
       -I"$root" -DSHOOTER_ASSETS_DIR="\"$root/assets\"" -DSHOOTER_TEST_DATA="\"$root/tests/data\"")

sources=()
for dir in engine/core engine/math engine/storage engine/sdk; do
  while IFS= read -r f; do sources+=("$f"); done < <(find "$root/$dir" -name '*.cpp' | sort)
done
sources+=("$root/tests/support/EngineTest.cpp" "$root/tests/support/TempDir.cpp" "$root/tests/engine/SdkThreadTest.cpp")

# Compiles what changed since the last run, as many at a time as there are cores (or SHOOTER_JOBS).
jobs="${SHOOTER_JOBS:-$(nproc)}"
objects=()
stale=()
for src in "${sources[@]}"; do
  obj="$build/obj/$(echo "${src#"$root"/}" | tr '/' '_').o"
  objects+=("$obj")
  if [ ! -f "$obj" ] || [ "$src" -nt "$obj" ] || [ -n "$(find "$root/engine" "$root/tests/support" "$root/tests/engine" -name '*.h' -newer "$obj" -print -quit)" ]; then
    stale+=("$src")
  fi
done
echo "tsan_sdk: compiling ${#stale[@]} of ${#sources[@]} sources with ThreadSanitizer ($jobs jobs)"
if [ "${#stale[@]}" -gt 0 ]; then
  printf '%s\n' "${stale[@]}" | xargs -P "$jobs" -I{} sh -c '
    src="$1"; shift; root="$1"; shift; build="$1"; shift; cxx="$1"; shift
    obj="$build/obj/$(echo "${src#"$root"/}" | tr "/" "_").o"
    "$cxx" "$@" -c "$src" -o "$obj"' _ {} "$root" "$build" "$cxx" "${flags[@]}"
fi
"$cxx" "${flags[@]}" "${objects[@]}" -o "$build/sdk_thread_tests" -lgtest -lgtest_main -lfmt
echo "tsan_sdk: running the thread tests five times"

TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" "$build/sdk_thread_tests" --gtest_filter='SdkThread*' --gtest_repeat=5 --gtest_brief=1
echo "tsan_sdk: no data race in the simulated services"
