#!/usr/bin/env bash
# Regenerates the RTF corpus of tests/corpus from the source documents in
# tests/corpus/sources with two independent producers:
#   LibreOffice (headless):  prose.fodt, web.html        -> *.libreoffice.rtf
#   pandoc (-s -t rtf):      notes.md, web.html          -> *.pandoc.rtf
# Next to every RTF it writes *.expected.txt: the plain text LibreOffice
# extracts from that same RTF ("Text (encoded):UTF8" export).
#
# pandoc's own RTF reader is not used for the expected texts: the version in
# Debian 12 (2.17) drops the character after many \uN escapes and the spaces
# between non-Latin words (its extraction of its own Greek and Cyrillic output
# is garbled), so it cannot serve as a reference. Its extraction is written
# for information only as *.pandoc-plain.txt when REFERENCE_PANDOC=1 is set.
#
# The generated files are committed, so the tests need neither tool. Run this
# only after changing a source document; LibreOffice stamps its output with
# creation times, so regenerating always changes its RTF files.
#
# usage: scripts/make-corpus.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
src="$root/tests/corpus/sources"
out="$root/tests/corpus/rtf"

need=()
command -v soffice >/dev/null || need+=(libreoffice-writer-nogui)
command -v pandoc >/dev/null || need+=(pandoc)
if [ ${#need[@]} -gt 0 ]; then
  echo "installing ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get install -y --no-install-recommends "${need[@]}"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A private LibreOffice profile: no clash with a running office, no user
# settings leaking into the output.
profile="-env:UserInstallation=file://$work/profile"
export HOME="$work/home"
mkdir -p "$HOME" "$out"

office() { # args...
  timeout 300 soffice --headless --norestore "$profile" "$@" >"$work/office.log" 2>&1 || {
    cat "$work/office.log" >&2
    return 1
  }
}

# office_rtf <source> <name> [input filter]
office_rtf() {
  local source="$1" name="$2" filter="${3:-}"
  rm -rf "$work/conv" && mkdir -p "$work/conv"
  if [ -n "$filter" ]; then
    office --infilter="$filter" --convert-to "rtf:Rich Text Format" --outdir "$work/conv" "$source"
  else
    office --convert-to "rtf:Rich Text Format" --outdir "$work/conv" "$source"
  fi
  mv "$work/conv/"*.rtf "$out/$name.rtf"
}

# pandoc_rtf <source> <name>; pictures are looked up next to the source.
pandoc_rtf() {
  (cd "$src" && timeout 300 pandoc -s -t rtf "$(basename "$1")" -o "$out/$2.rtf")
}

# expected <name>: LibreOffice's text extraction of the RTF.
expected() {
  local name="$1"
  rm -rf "$work/txt" && mkdir -p "$work/txt"
  office --convert-to "txt:Text (encoded):UTF8" --outdir "$work/txt" "$out/$name.rtf"
  mv "$work/txt/$name.txt" "$out/$name.expected.txt"
  if [ "${REFERENCE_PANDOC:-0}" = 1 ]; then
    timeout 300 pandoc -f rtf -t plain --wrap=none "$out/$name.rtf" -o "$out/$name.pandoc-plain.txt"
  fi
}

office_rtf "$src/prose.fodt" prose.libreoffice
office_rtf "$src/web.html" web.libreoffice "HTML (StarWriter)"
pandoc_rtf "$src/web.html" web.pandoc
pandoc_rtf "$src/notes.md" notes.pandoc

for f in "$out"/*.rtf; do
  expected "$(basename "$f" .rtf)"
done
ls -l "$out"
