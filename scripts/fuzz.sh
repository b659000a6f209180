#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a
# bounded time. Crashing, hanging or out-of-memory inputs are copied into
# tests/regression/, which the normal test suite replays.
#
# usage: scripts/fuzz.sh [seconds-per-target] [target ...]
# LRV_FUZZ_JOBS=N runs N processes of each target side by side, each on a
# share of its corpus (their logs are TARGET-K.log in build-fuzz/fuzz-work/).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/scripts/setup.sh"
command -v clang++ >/dev/null || { apt-get install -y -qq clang libclang-rt-dev >/dev/null; }
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLRV_FUZZ=ON -DLRV_SANITIZE=ON -DLRV_BUILD_BENCH=OFF >/dev/null
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_rtfreader fuzz_rtfroundtrip fuzz_stylestream fuzz_metafile fuzz_layout
  fuzz_compressedrtf fuzz_encapsulation fuzz_outlookmessage)

work="$build/fuzz-work"
mkdir -p "$work"

# Dictionary: every control word of the keyword table, in libFuzzer's
# escaping (only \\, \" and \xNN).
dict="$work/rtf.dict"
python3 - "$root/textlib/rtf/reader/rtfkeywords.cpp" "$dict" <<'PY'
import ast, re, sys
source = open(sys.argv[1], encoding="utf-8").read()
words = [ast.literal_eval('"' + w + '"') for w in re.findall(r'\{Kw[A-Za-z]+, "((?:\\.|[^"\\])*)"\}', source)]
words += ["{\\rtf1", "{", "}", ";", "\\'"]
def escape(word):
    out = ""
    for ch in word:
        if ch == "\\":
            out += "\\\\"
        elif ch == '"':
            out += '\\"'
        elif 32 <= ord(ch) < 127:
            out += ch
        else:
            out += "\\x%02X" % ord(ch)
    return '"' + out + '"'
with open(sys.argv[2], "w") as f:
    for w in words:
        f.write(escape(w) + "\n")
PY

export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=1:${ASAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:${LSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen
status=0
for target in "${targets[@]}"; do
  cmake --build "$build" --target "$target" -j"$(nproc)" >/dev/null 2>&1 || {
    echo "$target: not built (skipped)"
    continue
  }
  corpus="$work/corpus-$target"
  artifacts="$work/artifacts-$target/"
  # Inputs of earlier runs were kept already: only this run's are reported.
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  case "$target" in
  fuzz_stylestream)
    kind=styles
    extra=()
    ;;
  fuzz_metafile)
    # Seeds: the metafile and bitmap fixtures, each behind its kind byte.
    kind=metafile
    extra=()
    for f in "$root"/tests/pictures/data/*.wmf "$root"/tests/regression/metafile/*.wmf; do
      [ -f "$f" ] && { printf '\x00'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done
    for f in "$root"/tests/pictures/data/*.emf "$root"/tests/regression/metafile/*.emf; do
      [ -f "$f" ] && { printf '\x01'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done
    for f in "$root"/tests/pictures/data/*.dib; do
      [ -f "$f" ] && { printf '\x02'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done
    ;;
  fuzz_layout)
    # Seeds: every RTF fixture and corpus file behind the byte that reads it
    # as it is (0) or through the writer (1), the HTML and Markdown fixtures
    # behind theirs (2, 3), and the layout regression inputs as kept.
    kind=layout
    extra=(-dict="$dict")
    while IFS= read -r f; do
      { printf '\x00'; cat "$f"; } >"$corpus/$(basename "$f").0.seed"
      { printf '\x01'; cat "$f"; } >"$corpus/$(basename "$f").1.seed"
    done < <(find "$root/tests" "$root/samples" "$root/../shared/corpus" -iname '*.rtf' -size -64k 2>/dev/null)
    while IFS= read -r f; do
      { printf '\x02'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done < <(find "$root/tests" -iname '*.htm*' -size -64k)
    while IFS= read -r f; do
      { printf '\x03'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done < <(find "$root/tests" -iname '*.md' -size -64k)
    for f in "$root"/tests/regression/layout/*; do
      [ -f "$f" ] || continue
      case "$f" in
      *.rtf) { printf '\x00'; cat "$f"; } >"$corpus/$(basename "$f").seed" ;;
      *) cp "$f" "$corpus/" ;;
      esac
    done
    ;;
  fuzz_compressedrtf)
    # Seeds: the compressed fixtures and streams as they are (mode byte 0),
    # and their data behind a header that the target makes with the right
    # checksum (mode byte 0x81, then the raw size's low 16 bits).
    kind=compressedrtf
    extra=()
    for f in "$root"/tests/mail/data/*.lzfu "$root"/../shared/corpus/msg/*/*.bin; do
      [ -f "$f" ] || continue
      { printf '\x00'; cat "$f"; } >"$corpus/$(basename "$f").seed"
      { printf '\x81'; head -c 6 "$f" | tail -c 2; tail -c +17 "$f"; } >"$corpus/$(basename "$f").data.seed"
    done
    ;;
  fuzz_encapsulation)
    # Seeds: the encapsulation fixtures and the corpus files that
    # encapsulate HTML or text.
    kind=encapsulation
    extra=(-dict="$dict")
    while IFS= read -r f; do
      cp "$f" "$corpus/$(basename "$f")"
    done < <(grep -rlE --include='*.rtf' '\\from(html|text)' "$root/tests/mail" "$root/../shared/corpus" 2>/dev/null)
    ;;
  fuzz_outlookmessage)
    # Seeds: the corpus's messages under the length limit.
    kind=outlookmessage
    extra=()
    while IFS= read -r f; do
      cp "$f" "$corpus/$(basename "$f" | tr ' ' '_')"
    done < <(find "$root/../shared/corpus/msg" -name '*.msg' -size -64k 2>/dev/null)
    ;;
  fuzz_rtfroundtrip)
    # The round-trip test and the bad-input replay both read this folder.
    kind=reader
    extra=(-dict="$dict")
    find "$root/tests" "$root/samples" -name '*.rtf' -size -64k -exec cp {} "$corpus/" \;
    ;;
  *)
    kind=reader
    extra=(-dict="$dict")
    # Seeds: every RTF fixture, each behind an options byte.
    while IFS= read -r f; do
      { printf '\x05'; cat "$f"; } >"$corpus/$(basename "$f").seed"
    done < <(find "$root/tests" "$root/samples" -name '*.rtf' -size -64k)
    ;;
  esac
  echo "== $target: ${seconds}s"
  # An input that takes longer than this (under the sanitizers, which slow
  # the layout about tenfold) is a hang and fails the run.
  fuzz() { # corpus log
    "$build/tests/fuzz/$target" "$1" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "${extra[@]}" 2>"$2"
  }
  processes="${LRV_FUZZ_JOBS:-1}"
  if [ "$processes" -gt 1 ]; then
    # Each process starts from its own share of the corpus (each would
    # otherwise run all of it before fuzzing: an hour for the layout's
    # corpus under the sanitizers) and adds its finds there; the shares go
    # back into the corpus at the end.
    pids=()
    for ((k = 0; k < processes; k++)); do
      share="$work/share-$target-$k"
      rm -rf "$share"
      mkdir -p "$share"
      i=0
      for f in "$corpus"/*; do
        [ $((i % processes)) -eq "$k" ] && ln -f "$f" "$share/" 2>/dev/null || true
        i=$((i + 1))
      done
      fuzz "$share" "$work/$target-$k.log" &
      pids+=($!)
    done
    for pid in "${pids[@]}"; do
      wait "$pid" || status=1
    done
    for ((k = 0; k < processes; k++)); do
      cp -n "$work/share-$target-$k"/* "$corpus/" 2>/dev/null || true
      grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work/$target-$k.log" || true
    done
  else
    fuzz "$corpus" "$work/$target.log" || status=1
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$work/$target.log" || true
  fi
  mkdir -p "$root/tests/regression/$kind"
  for a in "$artifacts"*; do
    [ -f "$a" ] || continue
    cp -n "$a" "$root/tests/regression/$kind/$target-$(basename "$a")"
    echo "kept $(basename "$a") as a regression input"
  done
done
exit "$status"
