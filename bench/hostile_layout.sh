#!/usr/bin/env bash
# Every control word of the reader's keyword table at the extremes of its
# parameter (2147483647, -2147483647 and 0), in every place a document gives
# words (header, font and colour tables, list table, paragraph, group, list
# paragraph, table row and cells, picture, footnote, header, section), and the
# 70-byte file whose cell gap once hung every view: each converted to PDF and
# to PNG by richconvert. Prints the number of files, the slowest conversions
# and the total time per format.
#
# usage: bench/hostile_layout.sh [path/to/richconvert]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
convert="${1:-}"
if [ -z "$convert" ]; then
  build="${LRV_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" --target richconvert -j"$(nproc)" >/dev/null
  convert="$build/richconvert/richconvert"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in"

python3 - "$root/textlib/rtf/reader/rtfkeywords.cpp" "$work/in" <<'PY'
import ast, re, sys
source = open(sys.argv[1], encoding="utf-8").read()
words = [ast.literal_eval('"' + w + '"') for w in re.findall(r'\{Kw[A-Za-z]+, "((?:\\.|[^"\\])*)"\}', source)]
words = [w for w in words if len(w) > 1 and w[1].isalpha()]
png = ("89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000"
       "000c49444154789c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082")
template = ("{\\rtf1\\ansi\\deff0 @{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1 @ Liberation Sans;}}"
            "{\\colortbl;\\red0\\green0\\blue0;@}"
            "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0 @\\levelstartat1"
            "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1 @\\ls1}}"
            "{\\header\\pard @ Head\\par}"
            "\\pard\\plain @ Text before {@ in a group} and after.\\par"
            "\\pard\\ls1 @ A list item.\\par"
            "\\trowd\\trgaph108 @\\cellx3000 @\\cellx6000\\pard\\intbl @ a\\cell b @\\cell\\row"
            "\\pard @ {\\pict\\pngblip\\picwgoal300\\pichgoal300 @ " + png + "}\\par"
            "\\pard Note{\\footnote\\pard @ The note.}\\par"
            "\\sect @ The last section.\\par}")
for w in set(words):
    for value in ("2147483647", "-2147483647", "0"):
        name = w[1:] + ("m" + value[1:] if value.startswith("-") else value)
        with open(f"{sys.argv[2]}/{name}.rtf", "w", encoding="latin-1") as f:
            f.write(template.replace("@", w + value + " "))
with open(f"{sys.argv[2]}/cell-gap.rtf", "w") as f:
    f.write("{\\rtf1\\trowd\\trgaph2147483647\\cellx3000\\cellx6000\\pard\\intbl a\\cell b\\cell\\row}")
PY

count=$(find "$work/in" -name '*.rtf' | wc -l)
echo "files: $count (every word at 2147483647, -2147483647 and 0, and the cell-gap file)"
for format in pdf png; do
  start=$(date +%s.%N)
  "$convert" "$work/in" --out-dir "$work/$format" -t "$format" --timeout 10 -q \
    --report "$work/$format.jsonl" || true
  end=$(date +%s.%N)
  python3 - "$work/$format.jsonl" "$format" "$start" "$end" <<'PY'
import json, sys
rows = [json.loads(l) for l in open(sys.argv[1])]
bad = [r for r in rows if r["status"] not in ("ok", "failed")]
rows.sort(key=lambda r: -r["ms"])
print(f"{sys.argv[2]}: {len(rows)} files in {float(sys.argv[4]) - float(sys.argv[3]):.1f} s; "
      f"slowest: " + ", ".join(f'{r["path"].rsplit("/", 1)[-1]} {r["ms"]} ms' for r in rows[:3]) +
      f"; crashed or timed out: {len(bad)}")
for r in bad:
    print("  ", r["status"], r["path"])
PY
done
