#!/usr/bin/env bash
# Start-up time and memory of the shell beside a minimal WebKitGTK program, under Xvfb.
#  - start-up: from exec to the main page's first call reaching the native side (or, while
#    the main page makes no call at start, to the main page's load finishing; the output says
#    which);
#  - memory: PSS and RSS of the whole process tree (UI, web and network processes) once the
#    pages have settled: the shell with its four windows, the floor with one.
# Usage: startup_memory.sh [runs]   (KALVO_BIN: the shell, default build/desktop/kalvo)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../../.." && pwd)
runs=${1:-5}
kalvo=${KALVO_BIN:-$repo/build/desktop/kalvo}
dist=$repo/apps/companion/dist
host=$repo/apps/desktop/src/framework/host/host.js
settle=${SETTLE_SECONDS:-4}
[ -x "$kalvo" ] || { echo "no shell at $kalvo (build it first)" >&2; exit 1; }
[ -f "$dist/index.html" ] || { echo "no web client build at $dist" >&2; exit 1; }

work=$(mktemp -d /var/tmp/kalvo-bench-XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
cc -O2 -o "$work/minimal_webview" "$here/minimal_webview.c" $(pkg-config --cflags --libs webkit2gtk-4.1 gtk+-3.0)

exec 5<> <(:)
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
read -r -u 5 display
export DISPLAY=:$display NO_AT_BRIDGE=1 GDK_BACKEND=x11
mkdir -p "$work/tmp" && chmod 1777 "$work/tmp"

# Sum of Pss and Rss (kB) over a process and all its descendants.
tree_memory() {
  local pids=$1 all=$1 next
  while [ -n "$pids" ]; do
    next=$(for p in $pids; do cat /proc/$p/task/*/children 2>/dev/null; done | xargs)
    all="$all $next"
    pids=$next
  done
  for p in $all; do cat /proc/$p/smaps_rollup 2>/dev/null; done |
    awk '/^Pss:/ {pss += $2} /^Rss:/ {rss += $2} END {print pss, rss}'
}

# One measured launch: prints "<start-up ms> <pss kB> <rss kB>".
measure() {
  local name=$1; shift
  local dir=$work/$name-$RANDOM
  mkdir -p "$dir"/{home,data,cache,config}
  local log=$dir/log
  # A private /tmp keeps the shell's single-instance socket apart from any other instance.
  HOME=$dir/home XDG_DATA_HOME=$dir/data XDG_CACHE_HOME=$dir/cache XDG_CONFIG_HOME=$dir/config KALVO_BENCH_MARKS=1 \
    unshare --mount --propagation private -- bash -c 'mount --bind "$1" /tmp; shift; echo "start $EPOCHREALTIME" >&2; exec "$@"' \
    sh "$work/tmp" "$@" 2>"$log" &
  local pid=$!
  for _ in $(seq 1 200); do grep -q 'kalvo-bench first-call' "$log" && break; sleep 0.05; done
  local start mark
  start=$(awk '/^start / {split($2, t, "."); print t[1] t[2]}' "$log")
  mark=$(awk '/kalvo-bench first-call/ {print $3}' "$log")
  if [ -n "$mark" ]; then echo call >"$work/$name.mark"; else
    mark=$(awk '/kalvo-bench loaded/ {print $3}' "$log")
    echo load >"$work/$name.mark"
  fi
  [ -n "$mark" ] || { echo "$name: the main page neither called nor loaded; log:" >&2; cat "$log" >&2; kill $pid; exit 1; }
  sleep "$settle"
  local memory
  memory=$(tree_memory "$pid")
  kill -TERM $pid; wait $pid 2>/dev/null || true
  echo "$(( (mark - start) / 1000 )) $memory"
}

median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

# Shell and floor launches alternate, so that a change in the machine's load reaches both.
: >"$work/shell.txt"
: >"$work/floor.txt"
for _ in $(seq 1 "$runs"); do
  measure shell "$kalvo" >>"$work/shell.txt"
  measure floor "$work/minimal_webview" "$dist" "$host" >>"$work/floor.txt"
done
declare -A results
for kind in shell floor; do
  results[$kind-ms]=$(cut -d' ' -f1 "$work/$kind.txt" | median)
  results[$kind-pss]=$(cut -d' ' -f2 "$work/$kind.txt" | median)
  results[$kind-rss]=$(cut -d' ' -f3 "$work/$kind.txt" | median)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
printf 'runs: %s (medians), memory %ss after the mark\n' "$runs" "$settle"
for kind in shell floor; do
  [ "$(cat "$work/$kind.mark")" = call ] && what="the main page's first call" || what="the main page loaded (it made no call at start)"
  printf 'start-up of the %s: exec to %s\n' "$kind" "$what"
done
printf '%-34s %10s %12s %12s\n' '' 'start-up' 'PSS' 'RSS'
printf '%-34s %8s ms %9s MB %9s MB\n' 'shell, four windows' "${results[shell-ms]}" $((results[shell-pss] / 1024)) $((results[shell-rss] / 1024))
printf '%-34s %8s ms %9s MB %9s MB\n' 'minimal WebKitGTK, one window' "${results[floor-ms]}" $((results[floor-pss] / 1024)) $((results[floor-rss] / 1024))
printf '%-34s %11s %12s %12s\n' 'ratio shell / floor' "$(ratio "${results[shell-ms]}" "${results[floor-ms]}")" \
  "$(ratio "${results[shell-pss]}" "${results[floor-pss]}")" "$(ratio "${results[shell-rss]}" "${results[floor-rss]}")"
