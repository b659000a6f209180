#!/usr/bin/env bash
# Start-up: richprobe on 2 KB files with a five-font table against a bare Qt
# GUI program (bench_bare_gui: makes the application object and exits),
# measured by hyperfine. One file's text uses all five fonts, the other's
# only the default one (as letters written by word processors do, whose
# tables name fonts the text never uses).
#
# usage: bench/startup_bench.sh [build dir]   (default: build; needs hyperfine)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }
cmake --build "$build" --target richprobe bench_bare_gui -j"$(nproc)" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
work = sys.argv[1]
table = (r"{\fonttbl{\f0\froman\fcharset0 Times New Roman;}{\f1\fswiss\fcharset0 Arial;}"
         r"{\f2\fmodern\fcharset0 Courier New;}{\f3\fswiss\fcharset0 Verdana;}"
         r"{\f4\froman\fcharset0 Georgia;}}")
for name, fonts in (("five-used", 5), ("default-used", 1)):
    body, i = [], 0
    while sum(len(b) for b in body) < 1750:
        body.append(r"\pard\plain\f%d\fs24 Paragraph %d of a small letter with a few words in it.\par" % (i % fonts, i) + "\n")
        i += 1
    with open(f"{work}/{name}.rtf", "w") as f:
        f.write(r"{\rtf1\ansi\deff0" + table + "\n" + "".join(body) + "}")
PY
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work"
ls -l "$work"/*.rtf | awk '{print $5, $9}' | sed "s|$work/||"
hyperfine -N -w 5 -r 40 \
    -n "bare Qt GUI program" "$build/bench/bench_bare_gui" \
    -n "richprobe, 5 fonts used" "$build/richprobe/richprobe $work/five-used.rtf" \
    -n "richprobe, default font used" "$build/richprobe/richprobe $work/default-used.rtf"
