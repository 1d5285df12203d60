#!/usr/bin/env bash
# Seeds a corpus with the built-in pictures and cut and corrupted copies of them,
# then fuzzes the decoder for a bounded time.
# Usage: run_fuzzer.sh FUZZER PICTURES_DIR CORPUS_DIR SECONDS
set -euo pipefail
fuzzer=$1 pictures=$2 corpus=$3 seconds=$4

rm -rf "$corpus"
mkdir -p "$corpus"
for picture in "$pictures"/*.jpg; do
    name=$(basename "$picture" .jpg)
    size=$(stat -c %s "$picture")
    # The small pictures whole; every picture cut short at a few points.
    if ((size < 64 * 1024)); then cp "$picture" "$corpus/$name.jpg"; fi
    for cut in 2 200 1000 $((size / 2)) $((size - 2)); do
        head -c "$cut" "$picture" > "$corpus/$name-cut-$cut.jpg"
    done
    # Corrupted: a block of the entropy-coded data overwritten.
    corrupted="$corpus/$name-corrupted.jpg"
    head -c 4096 "$picture" > "$corrupted"
    printf '\377\377\000\377\300\021\377' >> "$corrupted"
    dd if="$picture" bs=4096 skip=1 count=2 status=none >> "$corrupted"
done

exec "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 "$corpus"
