#!/usr/bin/env bash
# The README's recipe for spreading an archive over hosts with GNU parallel,
# run for real on this machine: two ssh "hosts" that are a private sshd of
# our own listening on two loopback addresses (127.0.0.2 and 127.0.0.3 by
# default), which share this machine's file system. Then the same path list
# converted by one local richconvert for comparison.
#
#   1. richconvert: the first argument, else $LRV_RICHCONVERT, else
#      build-release's (brought up to date with cmake --build unless
#      LRV_NO_BUILD=1; a failed build falls back to the binary already there);
#   2. an archive: every file named GLOB (default *.msg) under CORPUS
#      (default /work/shared/corpus/msg), recursively, copied COPIES times
#      under distinct paths (default: enough copies for about FILES=2000);
#   3. per format of FORMATS (default "txt"; "txt html" adds a second pass):
#        find ... > paths.txt
#        parallel --pipe -N CHUNK -S host1,host2 \
#          'richconvert --files-from - --out-dir OUT -t FMT --report - -q; [ $? -le 1 ]'
#      over the two hosts, into one report;
#   4. the same list with one local `richconvert --files-from LIST -j JOBS`;
#   5. figures (files, MB, wall time, files/s for both) and checks: exactly
#      one JSON line per input path, each path once, statuses counted and
#      compared with the local run's, and the two output trees the same files
#      with the same bytes (diff -r).
#
# usage: bench/mail_parallel.sh [RICHCONVERT]
# Environment:
#   CORPUS, GLOB         inputs (GLOB='*.rtf' CORPUS=/work/shared/corpus: the
#                        RTF files of the corpus)
#   COPIES / FILES       copies of the inputs / the file count they aim at
#   CHUNK                paths per richconvert call (parallel -N; default 1000)
#   HOST_JOBS            richconvert calls at once per host (default: parallel's,
#                        one per core of the host)
#   JOBS                 -j of the local run (default: richconvert's, the cores)
#   FORMATS              output formats, one pass each (default txt)
#   HOSTS                the two loopback addresses (default "127.0.0.2 127.0.0.3")
#   SSH_PORT             the private sshd's port (default: a free one >= 20000)
#   RUN_TIMEOUT          seconds allowed for each conversion run (default 1800)
#   SSH_WAIT             seconds allowed for the sshd to accept (default 30)
#   WORK_DIR             where the temporary folder goes (default $TMPDIR or /tmp)
#   KEEP=1               keep the temporary folder (archive, reports, outputs)
#   NUL=1                the path list NUL-separated (find -print0; parallel
#                        --recend '\0'), and the copies in folders whose names
#                        hold a line end and non-ASCII letters
# Needs openssh-server, openssh-client and parallel; installs them with
# apt-get when missing. Nothing of the machine's ssh set-up is used or
# changed: keys, configuration, known hosts and logs all live in the
# temporary folder, which is removed, and the sshd stopped, on exit. Run as
# root, sshd wants /run/sshd: made when absent, and removed again.
# Exit status: 0 every check passed, 1 a check failed, 2 the set-up failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
corpus="${CORPUS:-/work/shared/corpus/msg}"
glob="${GLOB:-*.msg}"
target_files="${FILES:-2000}"
chunk="${CHUNK:-1000}"
formats="${FORMATS:-txt}"
read -r -a hosts <<<"${HOSTS:-127.0.0.2 127.0.0.3}"
limit="${RUN_TIMEOUT:-1800}"
ssh_wait="${SSH_WAIT:-30}"

say() { printf '%s\n' "$*"; }
fail() {
  printf 'mail_parallel: %s\n' "$*" >&2
  exit 2
}
[ ${#hosts[@]} -eq 2 ] || fail "HOSTS must name two addresses"
[ -d "$corpus" ] || fail "no corpus folder $corpus"

# --- tools -----------------------------------------------------------------
sshd_bin=""
for candidate in "$(command -v sshd 2>/dev/null || true)" /usr/sbin/sshd; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then
    sshd_bin="$candidate"
    break
  fi
done
need=()
[ -n "$sshd_bin" ] || need+=(openssh-server)
command -v ssh >/dev/null && command -v ssh-keygen >/dev/null || need+=(openssh-client)
command -v parallel >/dev/null || need+=(parallel)
command -v timeout >/dev/null || need+=(coreutils)
command -v python3 >/dev/null || need+=(python3)
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null ||
    fail "could not install ${need[*]}"
  sshd_bin="$(command -v sshd 2>/dev/null || echo /usr/sbin/sshd)"
fi
[ -x "$sshd_bin" ] || fail "no sshd after installing openssh-server"

# --- richconvert -----------------------------------------------------------
convert="${1:-${LRV_RICHCONVERT:-}}"
if [ -z "$convert" ]; then
  convert="$root/build-release/richconvert/richconvert"
  if [ "${LRV_NO_BUILD:-0}" != 1 ] && [ -d "$root/build-release" ]; then
    say "building richconvert in build-release"
    if ! cmake --build "$root/build-release" --target richconvert -j"$(nproc)" >/dev/null; then
      [ -x "$convert" ] || fail "richconvert does not build and none is there"
      say "warning: the build failed; using the richconvert already in build-release"
    fi
  fi
fi
[ -x "$convert" ] || fail "no richconvert at $convert"
convert="$(readlink -f "$convert")"

# --- temporary folder and clean-up -----------------------------------------
user="$(id -un)"
work="$(mktemp -d "${WORK_DIR:-${TMPDIR:-/tmp}}/mail_parallel.XXXXXX")"
sshd_pid=""
made_privsep=""
home_ssh_before=0
[ -e "$HOME/.ssh" ] && home_ssh_before=1
descendants() {
  local child
  for child in $(ps -o pid= --ppid "$1" 2>/dev/null || true); do
    printf '%s\n' "$child"
    descendants "$child"
  done
}
cleanup() {
  local status=$?
  if [ -n "$sshd_pid" ]; then
    # The listener, then whatever its sessions still run (a remote command
    # outlives its ssh client when a run is cut short).
    local left=()
    mapfile -t left < <(descendants "$sshd_pid")
    kill "$sshd_pid" 2>/dev/null || true
    wait "$sshd_pid" 2>/dev/null || true
    [ ${#left[@]} -eq 0 ] || kill "${left[@]}" 2>/dev/null || true
  fi
  [ -z "$made_privsep" ] || rmdir "$made_privsep" 2>/dev/null || true
  if [ "${KEEP:-0}" = 1 ]; then
    printf 'kept %s\n' "$work" >&2
  else
    rm -rf "$work"
  fi
  if [ "$home_ssh_before" = 0 ] && [ -e "$HOME/.ssh" ]; then
    printf 'warning: %s/.ssh appeared during the run (not by this script'"'"'s files)\n' \
      "$HOME" >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# --- the archive ------------------------------------------------------------
mapfile -d '' originals < <(find "$corpus" -type f -name "$glob" -print0 | LC_ALL=C sort -z)
[ ${#originals[@]} -gt 0 ] || fail "no $glob files under $corpus"
copies="${COPIES:-$(((target_files + ${#originals[@]} - 1) / ${#originals[@]}))}"
[ "$copies" -ge 1 ] || fail "COPIES must be at least 1"
archive="$work/archive"
for ((k = 1; k <= copies; k++)); do
  dir="$archive/copy-$(printf '%03d' "$k")"
  [ "${NUL:-0}" != 1 ] || dir="$dir"$'\n'"dépôt"
  for file in "${originals[@]}"; do
    relative="${file#"$corpus"/}"
    mkdir -p "$dir/$(dirname "$relative")"
    cp "$file" "$dir/$relative"
  done
done
# --files-from takes paths, not patterns: find picks them. Absolute paths,
# because a remote command starts in the login's home folder.
sep='\n'
sort_opts=()
if [ "${NUL:-0}" = 1 ]; then
  sep='\0'
  sort_opts=(-z)
fi
find "$archive" -type f -name "$glob" -printf "%p$sep" | LC_ALL=C sort "${sort_opts[@]}" >"$work/paths.txt"
files=$(tr -cd "$sep" <"$work/paths.txt" | wc -c)
bytes=$(find "$archive" -type f -name "$glob" -printf '%s\n' | awk '{s += $1} END {print s + 0}')
mb=$(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1e6}')
say "archive: $files files, $mb MB ($glob under $corpus: ${#originals[@]} files, $copies copies)"

# --- a private sshd on two loopback addresses -------------------------------
keys="$work/ssh"
mkdir -m 700 "$keys"
ssh-keygen -q -t ed25519 -N '' -C mail_parallel-host -f "$keys/host_ed25519"
ssh-keygen -q -t ed25519 -N '' -C mail_parallel-client -f "$keys/id_ed25519"
cp "$keys/id_ed25519.pub" "$keys/authorized_keys"
chmod 600 "$keys/authorized_keys"

port_in_use() { ss -Hltn 2>/dev/null | awk '{print $4}' | grep -q ":$1\$"; }
port="${SSH_PORT:-}"
if [ -z "$port" ]; then
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    port_in_use "$port" || break
  done
fi
port_in_use "$port" && fail "port $port is in use"

{
  printf 'ListenAddress %s:%s\n' "${hosts[0]}" "$port" "${hosts[1]}" "$port"
  cat <<EOF
HostKey $keys/host_ed25519
PidFile $keys/sshd.pid
AuthorizedKeysFile $keys/authorized_keys
AllowUsers $user
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
UsePAM no
StrictModes no
PrintMotd no
MaxStartups 100:30:200
MaxSessions 100
LogLevel VERBOSE
EOF
} >"$keys/sshd_config"

cat >"$keys/ssh_config" <<EOF
Host *
  Port $port
  User $user
  IdentityFile $keys/id_ed25519
  IdentitiesOnly yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  GlobalKnownHostsFile /dev/null
  BatchMode yes
  ConnectTimeout 5
  LogLevel ERROR
EOF

# A root sshd wants its privilege separation folder (absent where no system
# sshd has run); made here, it is removed again on exit.
if [ "$(id -u)" -eq 0 ] && [ ! -d /run/sshd ]; then
  mkdir -m 755 /run/sshd
  made_privsep=/run/sshd
fi
"$sshd_bin" -t -f "$keys/sshd_config" || fail "sshd rejects its configuration"
"$sshd_bin" -D -f "$keys/sshd_config" -E "$keys/sshd.log" &
sshd_pid=$!

ssh_cmd="ssh -F $keys/ssh_config"
deadline=$((SECONDS + ssh_wait))
for host in "${hosts[@]}"; do
  until $ssh_cmd "$host" true 2>"$keys/probe.err"; do
    if ! kill -0 "$sshd_pid" 2>/dev/null; then
      sed 's/^/  sshd: /' "$keys/sshd.log" >&2
      sshd_pid=""
      fail "sshd exited before accepting"
    fi
    if [ $SECONDS -ge $deadline ]; then
      sed 's/^/  ssh: /' "$keys/probe.err" >&2
      tail -n 5 "$keys/sshd.log" | sed 's/^/  sshd: /' >&2
      fail "$host:$port did not accept an ssh login within $ssh_wait s"
    fi
    sleep 0.2
  done
done
say "sshd (pid $sshd_pid) accepts $user on ${hosts[0]}:$port and ${hosts[1]}:$port"

# --- runs -------------------------------------------------------------------
logins="${hosts[0]},${hosts[1]}"
[ -z "${HOST_JOBS:-}" ] || logins="$HOST_JOBS/${hosts[0]},$HOST_JOBS/${hosts[1]}"
local_jobs=()
[ -z "${JOBS:-}" ] || local_jobs=(-j "$JOBS")
# parallel keeps its own files (citation notice, temporary files) under
# $HOME/.parallel: a home of its own keeps them out of the user's.
mkdir -p "$work/home"

now() { printf '%s' "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b - a}'; }
rate() { awk -v n="$files" -v s="$1" 'BEGIN {if (s > 0) printf "%.0f", n / s; else print "-"}'; }

checks_failed=0
summary=()
for fmt in $formats; do
  par_out="$work/out-parallel-$fmt"
  loc_out="$work/out-local-$fmt"
  remote="$(printf '%q' "$convert") --files-from - --out-dir $(printf '%q' "$par_out") -t $fmt --report - -q; [ \$? -le 1 ]"

  say ""
  say "== $fmt: parallel --pipe -N $chunk -S $logins"
  start=$(now)
  set +e
  HOME="$work/home" timeout -k 10 "$limit" parallel --will-cite --pipe -N "$chunk" --recend "$sep" \
    --ssh "$ssh_cmd" -S "$logins" --joblog "$work/joblog-$fmt" \
    "$remote" <"$work/paths.txt" >"$work/report-$fmt.jsonl" 2>"$work/parallel-$fmt.err"
  par_status=$?
  set -e
  end=$(now)
  par_s=$(elapsed "$start" "$end")
  if [ -s "$work/parallel-$fmt.err" ]; then
    say "parallel wrote on standard error:"
    head -n 20 "$work/parallel-$fmt.err" | sed 's/^/  /'
  fi
  [ $par_status -ne 124 ] || say "parallel run timed out after $limit s"
  # Chunks per host and their exit statuses, from the job log, and how much
  # of the wall time passed before the first chunk started (parallel's own
  # start-up, which asks each host for its cores over ssh).
  awk -F'\t' 'NR > 1 {n[$2]++; if ($7 != 0) bad[$2]++}
    END {for (h in n) printf "  %s: %d chunks, %d failed\n", h, n[h], bad[h] + 0}' \
    "$work/joblog-$fmt" | sort
  awk -F'\t' -v t0="$start" -v t1="$end" 'NR > 1 {
      if (first == "" || $3 < first) first = $3
      if ($3 + $4 > last) last = $3 + $4 }
    END {if (first != "") printf "  first chunk started after %.2f s; chunks ran %.2f s; %.2f s after the last ended\n", first - t0, last - first, t1 - last}' \
    "$work/joblog-$fmt"

  say "== $fmt: local richconvert --files-from LIST${JOBS:+ -j $JOBS}"
  start=$(now)
  set +e
  timeout -k 10 "$limit" "$convert" --files-from "$work/paths.txt" --out-dir "$loc_out" -t "$fmt" \
    "${local_jobs[@]}" --report "$work/local-$fmt.jsonl" -q
  loc_status=$?
  set -e
  end=$(now)
  loc_s=$(elapsed "$start" "$end")
  [ $loc_status -ne 124 ] || say "local run timed out after $limit s"

  say "parallel (2 hosts): $files files, $mb MB, $par_s s, $(rate "$par_s") files/s (exit $par_status)"
  say "local (one call):   $files files, $mb MB, $loc_s s, $(rate "$loc_s") files/s (exit $loc_status)"
  summary+=("$fmt | parallel, 2 ssh hosts, -N $chunk | $files | $mb | $par_s s | $(rate "$par_s")")
  summary+=("$fmt | local, one richconvert | $files | $mb | $loc_s s | $(rate "$loc_s")")

  ok=1
  [ $par_status -eq 0 ] || { say "FAIL: parallel exited with $par_status"; ok=0; }
  [ $loc_status -le 1 ] || { say "FAIL: the local richconvert exited with $loc_status"; ok=0; }

  # The report: one line per path, each path once, statuses as the local run's.
  if ! python3 - "$work/paths.txt" "$work/report-$fmt.jsonl" "$work/local-$fmt.jsonl" <<'PY'; then
import collections, json, os, sys

def read(name):
    lines, bad = [], 0
    with open(name, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            try:
                entry = json.loads(line)
                if not isinstance(entry, dict) or not isinstance(entry.get("path"), str) \
                        or not isinstance(entry.get("status"), str):
                    raise ValueError
                lines.append(entry)
            except ValueError:
                bad += 1
    return lines, bad

with open(sys.argv[1], encoding="utf-8", errors="surrogateescape") as f:
    text = f.read()
paths = [p for p in text.split("\0" if "\0" in text else "\n") if p]
wanted = set(paths)
good = True
statuses = {}
for label, name in (("parallel", sys.argv[2]), ("local", sys.argv[3])):
    lines, bad = read(name)
    seen = collections.Counter(e["path"] for e in lines)
    missing = len(wanted - seen.keys())
    unknown = len(seen.keys() - wanted)
    twice = sum(1 for n in seen.values() if n > 1)
    counts = collections.Counter(e["status"] for e in lines)
    statuses[label] = {e["path"]: e["status"] for e in lines}
    ok = bad == 0 and missing == 0 and unknown == 0 and twice == 0 and len(lines) == len(paths)
    good = good and ok
    print("%s report: %d lines for %d paths; missing %d, twice or more %d, unknown %d, "
          "not JSON %d -> %s" % (label, len(lines) + bad, len(paths), missing, twice, unknown,
                                 bad, "ok" if ok else "FAIL"))
    print("  statuses: " + ", ".join("%s %d" % kv for kv in sorted(counts.items())))
    errors = collections.Counter(e.get("error") for e in lines if e["status"] != "ok")
    for error, n in errors.most_common(3):
        print("  %5d x %s" % (n, error))
    missing_outputs = sum(1 for e in lines if e["status"] == "ok"
                          and not (e.get("output") and os.path.isfile(e["output"])))
    if missing_outputs:
        print("  FAIL: %d ok lines name no output file" % missing_outputs)
        good = False
differ = sum(1 for p in wanted if statuses["parallel"].get(p) != statuses["local"].get(p))
print("status differences between the two runs: %d -> %s" % (differ, "ok" if differ == 0 else "FAIL"))
sys.exit(0 if good and differ == 0 else 1)
PY
    ok=0
  fi

  # The outputs: the same names (both trees mirror the absolute input paths),
  # the same bytes, and no temporary file left behind.
  par_n=0
  loc_n=0
  [ ! -d "$par_out" ] || par_n=$(find "$par_out" -type f -printf . | wc -c)
  [ ! -d "$loc_out" ] || loc_n=$(find "$loc_out" -type f -printf . | wc -c)
  mkdir -p "$par_out" "$loc_out"
  if diff -r "$par_out" "$loc_out" >"$work/diff-$fmt.txt" 2>&1; then
    say "outputs: $par_n files from parallel, $loc_n local, identical (diff -r) -> ok"
  else
    say "outputs: $par_n files from parallel, $loc_n local, $(grep -c '^\(diff\|Only\|Binary\)' "$work/diff-$fmt.txt") differences -> FAIL"
    head -n 10 "$work/diff-$fmt.txt" | sed 's/^/  /'
    ok=0
  fi
  leftovers=$(find "$par_out" "$loc_out" -name '.*' -printf . | wc -c)
  if [ "$leftovers" -ne 0 ]; then
    say "FAIL: $leftovers hidden (temporary) files left in the output trees"
    ok=0
  fi
  [ $ok -eq 1 ] || checks_failed=1
done

say ""
say "format | run | files | MB | wall time | files/s"
for line in "${summary[@]}"; do say "$line"; done
say "(richconvert $convert; $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg))"
if [ $checks_failed -ne 0 ]; then
  say "some checks FAILED"
  exit 1
fi
say "all checks passed"
