#!/usr/bin/env bash
# Runs a program on a private X server with Qt's xcb platform and exits with
# the program's exit code. Exits 77 (skipped) when Xvfb or xclip is missing.
#   xvfb_run.sh <artefact folder> <program> [arguments...]
set -u

artefacts=$1
shift

for tool in Xvfb xclip; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

rm -rf "$artefacts"
mkdir -p "$artefacts/runtime"
chmod 700 "$artefacts/runtime"

# Started through setpriv, the server gets SIGTERM from the kernel should this
# script die without running its cleanup.
launch=()
if command -v setpriv >/dev/null 2>&1 && setpriv --pdeathsig TERM true 2>/dev/null; then
    launch=(setpriv --pdeathsig TERM)
fi

xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] || return 0
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    return 0
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The server picks a free display number itself and writes it to fd 3 once
# it accepts connections.
"${launch[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$artefacts/display" \
    >"$artefacts/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    [ -s "$artefacts/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
display=$(tr -dc '0-9' <"$artefacts/display" 2>/dev/null)
if [ -z "$display" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$artefacts/xvfb.log"
    exit 1
fi

env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb \
    XDG_RUNTIME_DIR="$artefacts/runtime" LRV_ARTEFACTS="$artefacts" "$@"
