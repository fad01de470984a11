#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang in build-fuzz/ and
# runs each for a while.
#   scripts/fuzz.sh [seconds per target, default 30]
# A dictionary fuzz/<target>.dict is used when present. A target's corpus
# grows in build-fuzz/corpus/<target>/; a crashing input is kept as
# build-fuzz/crashes/<target>-crash-<hash> and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DSCENDRA_FUZZ=ON -DSCENDRA_TESTS=OFF -DSCENDRA_BENCH=OFF >/dev/null
targets=()
for source in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done
cmake --build "$dir" --parallel 2 --target "${targets[@]}"
status=0
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/crashes"
  options=(-max_total_time="$seconds" -max_len=16384 -print_final_stats=1 -artifact_prefix="$dir/crashes/$target-")
  if [[ -f "fuzz/$target.dict" ]]; then options+=(-dict="fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s"
  "$dir/fuzz/$target" "${options[@]}" "$dir/corpus/$target" || status=1
done
exit $status
