#!/usr/bin/env bash
# Peak memory of crashpost while it uploads a 200 MB dump to a local sink.
#
# Usage: bench/crashpost_memory.sh [path/to/crashpost] [size in MiB]
#
# Peak memory comes from /usr/bin/time -v, or from sampling VmHWM in /proc when
# that is missing (or CRASHPOST_BENCH_PROC=1 is set).
#
# Starts its own HTTP sink on 127.0.0.1 (python3 standard library), writes the
# dump into a temporary directory, and prints the figures. The dump is removed
# afterwards. A streamed upload keeps the peak resident size near that of a
# tiny upload, far below the dump's size.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
bin=${1:-}
size_mib=${2:-200}

if [[ -z "$bin" ]]; then
    bin=$(ls -t "$root"/build*/crashpost/crashpost 2>/dev/null | head -n 1 || true)
fi
if [[ -z "$bin" || ! -x "$bin" ]]; then
    echo "crashpost binary not found; pass its path as the first argument" >&2
    exit 2
fi

work=$(mktemp -d)
server_pid=""
cleanup() {
    if [[ -n "$server_pid" ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A sink that reads each POST body in 1 MiB pieces, discards it and answers 200.
cat >"$work/sink.py" <<'PY'
import http.server, sys

class Sink(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_POST(self):
        remaining = int(self.headers.get("Content-Length", "0"))
        received = 0
        while remaining > 0:
            piece = self.rfile.read(min(remaining, 1 << 20))
            if not piece:
                break
            received += len(piece)
            remaining -= len(piece)
        with open(sys.argv[2], "a") as log:
            log.write("%d\n" % received)
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()

    def log_message(self, *args):
        pass

server = http.server.HTTPServer(("127.0.0.1", 0), Sink)
with open(sys.argv[1], "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
PY

python3 "$work/sink.py" "$work/port" "$work/received" &
server_pid=$!
for _ in $(seq 1 100); do
    [[ -s "$work/port" ]] && break
    sleep 0.05
done
port=$(cat "$work/port")
url="http://127.0.0.1:$port/upload"

# Runs crashpost on one file; sets peak_kib, wall_s and status.
measure() {
    local file=$1 log=$2
    local start end
    start=$(date +%s.%N)
    if [[ -x /usr/bin/time && -z "${CRASHPOST_BENCH_PROC:-}" ]]; then
        set +e
        /usr/bin/time -v -o "$work/time.txt" "$bin" "$file" "$url" >"$log" 2>&1
        status=$?
        set -e
        peak_kib=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
    else
        "$bin" "$file" "$url" >"$log" 2>&1 &
        local pid=$! hwm=0 value
        while kill -0 "$pid" 2>/dev/null; do
            value=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
            [[ -n "$value" && "$value" -gt "$hwm" ]] && hwm=$value
            sleep 0.02
        done
        set +e
        wait "$pid"
        status=$?
        set -e
        peak_kib=$hwm
    fi
    end=$(date +%s.%N)
    wall_s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.2f", b - a }')
}

head -c 1024 /dev/urandom >"$work/small.dmp"
head -c $((size_mib * 1024 * 1024)) /dev/urandom >"$work/large.dmp"
large_bytes=$(stat -c %s "$work/large.dmp")

export QT_LOGGING_RULES="default.debug=true"
export QT_FORCE_STDERR_LOGGING=1
unset http_proxy HTTP_PROXY all_proxy ALL_PROXY

measure "$work/small.dmp" "$work/small.log"
small_peak=$peak_kib small_status=$status
measure "$work/large.dmp" "$work/large.log"
large_peak=$peak_kib large_status=$status large_wall=$wall_s
received=$(tail -n 1 "$work/received" 2>/dev/null || echo 0)

echo "crashpost:                    $bin"
echo "dump size:                    $large_bytes bytes ($((large_bytes / 1024)) KiB)"
echo "bytes received by the sink:   $received"
echo "peak RSS, 1 KiB dump:         $small_peak KiB (exit $small_status)"
echo "peak RSS, ${size_mib} MiB dump:       $large_peak KiB (exit $large_status)"
echo "peak RSS growth for the dump: $((large_peak - small_peak)) KiB"
echo "upload wall time:             ${large_wall} s"
echo "progress lines logged:        $(grep -c '^upload: ' "$work/large.log" || true)"
echo "outcome line:                 $(grep -E '^upload (complete|error)' "$work/large.log" || echo none)"
