#!/usr/bin/env bash
# Time to the first frame with and without the studio's services reachable.
#
#   bench/startup_service.sh BUILD_DIR [RUNS]
#
# Runs `sumoroll --offscreen --frames 1` RUNS times (default 9) in each of two setups, the runs
# interleaved so machine load hits both alike: "offline" (nothing listens at the service ports)
# and "service" (sumoroll-devservice answering with tools/devservice/example.json, ads on).
# Each run gets a fresh data folder. Prints every run's wall time and the medians.
set -euo pipefail
build=${1:?usage: startup_service.sh BUILD_DIR [RUNS]}
runs=${2:-9}
game="$build/src/main/sumoroll"
dev="$build/tools/devservice/sumoroll-devservice"
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill "$devpid" 2>/dev/null || true; rm -rf "$work"' EXIT

"$dev" --config "$root/tools/devservice/example.json" --game-dir-port 0 --gate-port 0 --ad-dir-port 0 \
  --ad-server-port 0 --http-port 0 > "$work/dev.out" 2> "$work/dev.err" &
devpid=$!
for _ in $(seq 50); do grep -q 'http listening' "$work/dev.out" 2>/dev/null && break; sleep 0.1; done
port() { grep " $1 listening" "$work/dev.out" | sed 's/.*://'; }
gd=$(port game-dir)
ad=$(port ad-dir)

run() {  # $1 = setup name, $2... = extra options; prints milliseconds
  local data="$work/data-$RANDOM$RANDOM"
  mkdir -p "$data"
  local t0 t1
  t0=$(date +%s%N)
  SDL_AUDIODRIVER=dummy "$game" --offscreen --frames 1 --data-dir "$data" "${@:2}" > /dev/null 2>&1
  t1=$(date +%s%N)
  echo $(( (t1 - t0) / 1000000 ))
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

: > "$work/offline"; : > "$work/service"
for _ in $(seq "$runs"); do
  # Offline: the service ports point at the discard port, where nothing listens.
  run offline --set game_service.dir_port=9 --set ad_service.dir_port=9 --set ad_service.dir_host=127.0.0.1 >> "$work/offline"
  run service --set game_service.dir_port="$gd" --set ad_service.dir_port="$ad" --set ad_service.dir_host=127.0.0.1 >> "$work/service"
done
echo "offline runs (ms): $(tr '\n' ' ' < "$work/offline")"
echo "service runs (ms): $(tr '\n' ' ' < "$work/service")"
mo=$(median < "$work/offline"); ms=$(median < "$work/service")
echo "median offline: $mo ms, median with service: $ms ms, ratio service/offline: $(awk -v a="$ms" -v b="$mo" 'BEGIN {printf "%.3f", a / b}')"
