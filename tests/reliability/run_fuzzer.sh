#!/bin/sh
# Runs the event reader's fuzz harness over a copy of the kept corpus:
#   run_fuzzer.sh FUZZER CORPUS DICT WORK RUNS
# libFuzzer ends with a failure on a crash, a sanitizer report, a leak or an
# input that takes over 10 s; the input is then in WORK/artifacts/. What the
# run found that reaches new code stays in WORK/corpus; merge it into the kept
# corpus as fuzz/README.md says.
set -eu
fuzzer=$1 corpus=$2 dict=$3 work=$4 runs=$5
rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$corpus"/* "$work/corpus/"
kept=$(ls "$corpus" | wc -l)
"$fuzzer" "$work/corpus" -dict="$dict" -runs="$runs" -seed=0 -max_len=8192 -timeout=10 \
    -rss_limit_mb=2048 -max_total_time=60 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" 2>"$work/fuzz.log" || {
    tail -n 60 "$work/fuzz.log"
    exit 1
}
grep -E "^(Seed|stat::(number_of_executed_units|peak_rss_mb|slowest_unit_time_sec))" "$work/fuzz.log" || true
echo "fuzz: $runs runs over $kept kept inputs: no crash, leak or hang;" \
    "$(($(ls "$work/corpus" | wc -l) - kept)) new inputs in $work/corpus"
