#!/usr/bin/env bash
# Real-window check of the clipboard viewer: starts a private X server, starts
# the viewer on it, puts an HTML fragment on the X clipboard from another
# process and checks what the viewer then shows (reported by its test hook,
# screenshots included). Exits 77 (skipped) when Xvfb, xclip or python3 is
# missing.
#   xvfb_check.sh <clipboard program> <artefact folder> <check_window.py>
set -u

program=$1
artefacts=$2
checker=$3

for tool in Xvfb xclip python3; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done

rm -rf "$artefacts"
mkdir -p "$artefacts/runtime"
chmod 700 "$artefacts/runtime"

# Started through setpriv, the helpers get SIGTERM from the kernel should this
# script die without running its cleanup (killed by a time-out, for example).
launch=()
if command -v setpriv >/dev/null 2>&1 && setpriv --pdeathsig TERM true 2>/dev/null; then
    launch=(setpriv --pdeathsig TERM)
fi

xvfb_pid=""
viewer_pid=""
xclip_pid=""

stop() {
    local pid=$1
    [ -n "$pid" ] || return 0
    kill "$pid" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}

cleanup() {
    stop "$xclip_pid"
    stop "$viewer_pid"
    stop "$xvfb_pid"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to $2 tenths of a second for file $1 to exist and be non-empty,
# giving up early when process $3 has ended.
wait_for_file() {
    local file=$1 tenths=$2 pid=$3
    for _ in $(seq "$tenths"); do
        [ -s "$file" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ -s "$file" ]
}

fail() {
    echo "FAIL: $*"
    for log in xvfb.log viewer.log xclip.log; do
        if [ -s "$artefacts/$log" ]; then
            echo "--- $log"
            tail -n 20 "$artefacts/$log"
        fi
    done
    exit 1
}

# The server picks a free display number itself and writes it to fd 3 once
# it accepts connections.
"${launch[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$artefacts/display" \
    >"$artefacts/xvfb.log" 2>&1 &
xvfb_pid=$!
wait_for_file "$artefacts/display" 50 "$xvfb_pid" || fail "Xvfb did not start"
display=$(tr -dc '0-9' <"$artefacts/display")
[ -n "$display" ] || fail "Xvfb reported no display number"
export DISPLAY=":$display"
echo "Xvfb on display $DISPLAY"

"${launch[@]}" env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$artefacts/runtime" \
    LRV_CLIPBOARD_TEST_DUMP="$artefacts" "$program" >"$artefacts/viewer.log" 2>&1 &
viewer_pid=$!
wait_for_file "$artefacts/ready" 100 "$viewer_pid" || fail "the viewer did not come up"

printf '<h1>Clipscope check</h1><p>Gr\xc3\xbc\xc3\x9fe <span style="background-color:#ff0000;color:#ff0000">XXXXXXXX</span> done</p>' \
    >"$artefacts/fragment.html"
# In the foreground mode xclip keeps serving the selection until it is killed.
"${launch[@]}" xclip -quiet -selection clipboard -t text/html -i "$artefacts/fragment.html" \
    >"$artefacts/xclip.log" 2>&1 &
xclip_pid=$!
wait_for_file "$artefacts/state.json" 100 "$viewer_pid" ||
    fail "the viewer reported nothing after the clipboard changed"

python3 "$checker" "$artefacts/state.json" "$artefacts/fragment.html" || fail "window check"
echo "screenshots kept in $artefacts"
exit 0
