#!/usr/bin/env bash
# Builds every fuzz target (fuzz/*_fuzz.cpp) with clang in build-fuzz/ and
# runs each for a while on its committed corpus.
#   scripts/fuzz.sh [seconds per target, default 30] [target...]
# A dictionary fuzz/<target>.dict is used when present. Each target starts
# from fuzz/corpus/<target>/ (committed: seeds and past crashes) and from
# what earlier runs found in build-fuzz/corpus/<target>/; new findings go to
# the latter only. A crashing input is kept as
# build-fuzz/crashes/<target>-crash-<hash> and fails the run: copy it to
# fuzz/corpus/<target>/crash-<what it shows> with its mend, so that the test
# suite replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --fuzz
seconds=${1:-30}
shift || true
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DSCENDRA_FUZZ=ON -DSCENDRA_TESTS=OFF -DSCENDRA_BENCH=OFF >/dev/null
targets=("$@")
if ((${#targets[@]} == 0)); then
  for source in fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi
cmake --build "$dir" --parallel 2 --target "${targets[@]}"
status=0
for target in "${targets[@]}"; do
  mkdir -p "$dir/corpus/$target" "$dir/crashes"
  options=(-max_total_time="$seconds" -max_len=16384 -print_final_stats=1 -artifact_prefix="$dir/crashes/$target-")
  if [[ -f "fuzz/$target.dict" ]]; then options+=(-dict="fuzz/$target.dict"); fi
  echo "== $target: ${seconds}s"
  # The first folder receives new inputs; the committed one is only read.
  "$dir/fuzz/$target" "${options[@]}" "$dir/corpus/$target" "fuzz/corpus/$target" || status=1
done
exit $status
