#!/usr/bin/env bash
# fuzz/run.sh SECONDS [TARGET...]
#
# Builds the fuzz targets with Clang 14 in build/fuzz, makes their seed
# corpora from the tests' inputs and runs each target (every one when none is
# named, e.g. zip_fuzz) for SECONDS. Stops at the first crash, hang, leak or
# out-of-memory and prints where its reproducer lies; replay one with
#   build/fuzz/fuzz/TARGET REPRODUCER
# Corpora grow in build/fuzz/corpus/TARGET between runs.
set -euo pipefail

if [[ $# -lt 1 || ! $1 =~ ^[0-9]+$ ]]; then
  echo "usage: fuzz/run.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1
shift

cd "$(dirname "$0")/.."
build=build/fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for source in fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_C_COMPILER=clang-14 \
  -DKV_FUZZ=ON -DKV_TESTS=OFF -DKV_BENCH=OFF >/dev/null
cmake --build "$build" -j4 --target "${targets[@]}"
python3 fuzz/seeds.py "$build/seeds" "${targets[@]}"

# The dictionary of a target's input format, if it has one.
dictionary() {
  case $1 in
    records_fuzz | pack_mcmeta_fuzz | index_fuzz) echo json ;;
    pack_toml_fuzz | palette_fuzz | block_file_fuzz | item_file_fuzz | mob_file_fuzz | model_file_fuzz | \
      recipe_file_fuzz | wear_file_fuzz | structure_file_fuzz) echo toml ;;
    px_fuzz) echo px ;;
    font_fuzz) echo font ;;
    lang_fuzz) echo lang ;;
    functions_fuzz) echo functions ;;
    state_fuzz) echo state ;;
    item_data_fuzz) echo item_data ;;
  esac
}

# Where the targets that read files write their input, in memory if possible.
scratch=$(mktemp -d /dev/shm/kv-fuzz-XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for target in "${targets[@]}"; do
  export KV_FUZZ_SCRATCH=$scratch/$target
  mkdir -p "$KV_FUZZ_SCRATCH"
  corpus=$build/corpus/$target
  findings=$build/findings/$target
  log=$build/logs/$target.log
  mkdir -p "$corpus" "$findings" "$build/logs"
  options=(-max_total_time="$seconds" -rss_limit_mb=1024 -timeout=5 -max_len=65536 -print_final_stats=1
           -artifact_prefix="$findings/")
  dict=$(dictionary "$target")
  [[ -n $dict ]] && options+=(-dict="fuzz/dicts/$dict.dict")

  echo "$target: ${seconds}s"
  if ! "$build/fuzz/$target" "${options[@]}" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
    grep -E "^==[0-9]+==ERROR|^SUMMARY|ERROR: libFuzzer" "$log" | head -3 >&2 || true
    reproducer=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    echo "$target: finding; reproducer: ${reproducer:-none written}; log: $log" >&2
    exit 1
  fi
  grep -E "^#[0-9]+.*DONE" "$log" | tail -1 || true
done
