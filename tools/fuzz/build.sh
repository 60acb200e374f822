#!/usr/bin/env bash
# Builds the libFuzzer targets of the record files into build-fuzz/ (not part of the CMake build).
#   tools/fuzz/build.sh
#   build-fuzz/fuzz_scores_xml -dict=tools/fuzz/records.dict build-fuzz/corpus/scores
# Seed corpora (the default record texts) are laid out in build-fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/../.."
OUT=build-fuzz
mkdir -p "$OUT"/corpus/{scores,upgrades,score_text}
CXX=${CXX:-clang++-14}
FLAGS=(-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I. -DONCOMING_ASSETS_DIR="\"$PWD/assets\"")
SOURCES=(game/progress/record_text.cpp game/progress/record_xml.cpp game/progress/utilities.cpp
         game/progress/scores_xml.cpp game/progress/upgrades_xml.cpp
         engine/core/log.cpp engine/core/resources_text.cpp engine/storage/files.cpp)
LIBS=(-lpugixml -lcrypto)

pids=()
for target in fuzz_scores_xml fuzz_upgrades_xml fuzz_score_text; do
    "$CXX" "${FLAGS[@]}" "tools/fuzz/$target.cpp" "${SOURCES[@]}" "${LIBS[@]}" -o "$OUT/$target" &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

cp assets/Text/Scores.txt "$OUT/corpus/scores/default.xml"
cp assets/Text/Upgrades.txt "$OUT/corpus/upgrades/default.xml"
printf '1500' > "$OUT/corpus/score_text/whole"
printf '0.1' > "$OUT/corpus/score_text/tenth"
printf '1.234568E+07' > "$OUT/corpus/score_text/exponent"
echo "built: $OUT/fuzz_scores_xml $OUT/fuzz_upgrades_xml $OUT/fuzz_score_text"
