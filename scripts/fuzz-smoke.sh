#!/usr/bin/env bash
# Runs every fuzz target for a few seconds on its seeds (fuzz/seeds/NAME and the shared corpus).
set -euo pipefail
dir=$1
seconds=$2
corpus=../shared/corpus
for bin in "$dir"/fuzz_*; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin")
    seeds=()
    [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
    case $name in
        fuzz_map_reader)
            [ -d "$corpus/maps" ] && seeds+=("$corpus/maps")
            [ -d "$corpus/maps-other-formats" ] && seeds+=("$corpus/maps-other-formats") ;;
        fuzz_qc_reader) [ -d "$corpus/qc" ] && seeds+=("$corpus/qc") ;;
        fuzz_wad_reader) [ -d "$corpus/wad" ] && seeds+=("$corpus/wad") ;;
        fuzz_palette_reader) [ -d "$corpus/pal" ] && seeds+=("$corpus/pal") ;;
        fuzz_pak_reader) [ -d "$corpus/pak" ] && seeds+=("$corpus/pak") ;;
        fuzz_bsp_header) [ -d "$corpus/bsp" ] && seeds+=("$corpus/bsp") ;;
    esac
    work=$(mktemp -d)
    echo "-- $name (${seconds}s)"
    "$bin" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=4096 -print_final_stats=0 \
        "$work" "${seeds[@]}" >"$work.log" 2>&1 || { tail -50 "$work.log"; exit 1; }
    tail -1 "$work.log"
    rm -rf "$work" "$work.log"
done
