#!/usr/bin/env bash
# Times the media engine against ffmpeg on the same HLS set, served on loopback, and prints one
# table. Run by hand on a Release build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target play_stream
#   bench/play_stream.sh build/release [RUNS]     (default 10 runs)
# Ready: from the start of `play_stream URL` to its "ready=" line (first picture decoded), beside
# `ffmpeg -i URL -frames:v 1 -f null -` on the same address, each the median of RUNS runs, taken
# in turns. CPU: user + system time of play_stream playing a 640x360 stream for 20 s of real time,
# per second of playback.
set -euo pipefail

build=$(realpath "${1:-build/release}")
runs=${2:-10}
driver="$build/play_stream"
[ -x "$driver" ] || { echo "no $driver: build the project first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing: scripts/setup installs it" >&2; exit 1; }

work=$(mktemp -d /tmp/play-stream-bench-XXXXXX)
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A minute of 640x360 H.264 at 25 pictures a second with sound, in two-second segments, as a
# cache holds an episode.
echo "generating the HLS set in $work ..." >&2
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=60:size=640x360:rate=25" -f lavfi -i "sine=duration=60" \
  -c:v libx264 -preset veryfast -g 50 -b:v 800k -c:a aac -b:a 96k \
  -f hls -hls_time 2 -hls_list_size 0 -hls_playlist_type vod \
  -hls_segment_filename "$work/seg%d.ts" "$work/playlist.m3u8"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" >/dev/null 2>&1 &
server_pid=$!
url="http://127.0.0.1:$port/playlist.m3u8"
# Up to 5 s for the server to listen.
python3 - "$port" <<'WAIT'
import socket, sys, time
for _ in range(50):
    try:
        socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=1).close()
        break
    except OSError:
        time.sleep(0.1)
WAIT

now() { date +%s.%N; }
seconds_since() { echo "$(now) - $1" | bc -l | xargs printf '%.3f'; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Seconds from the start of play_stream to its ready line; it is stopped there.
ours_ready() {
  local start line elapsed=""
  start=$(now)
  coproc DRIVER { exec "$driver" "$url" 30 2>/dev/null; }
  while read -r line <&"${DRIVER[0]}"; do
    if [[ $line == ready=* ]]; then
      elapsed=$(seconds_since "$start")
      break
    fi
    [[ $line == status=* ]] && break
  done
  kill "$DRIVER_PID" 2>/dev/null || true
  wait "$DRIVER_PID" 2>/dev/null || true
  [ -n "$elapsed" ] || { echo "play_stream did not get ready on $url" >&2; exit 1; }
  echo "$elapsed"
}

ffmpeg_ready() {
  local start
  start=$(now)
  ffmpeg -nostdin -v error -i "$url" -frames:v 1 -f null - >/dev/null
  echo "$(seconds_since "$start")"
}

: >"$work/ours" && : >"$work/ffmpeg"
for _ in $(seq "$runs"); do
  ours_ready >>"$work/ours"
  ffmpeg_ready >>"$work/ffmpeg"
done
ours=$(median <"$work/ours")
theirs=$(median <"$work/ffmpeg")

TIMEFORMAT='%U %S'
{ time "$driver" "$url" 20 >"$work/play.out" 2>/dev/null; } 2>"$work/cpu"
played=$(sed -n 's/^status=.* position=\([0-9.]*\).*/\1/p' "$work/play.out")
cpu=$(awk -v played="$played" '{ printf "%.1f", 100 * ($1 + $2) / played }' "$work/cpu")

printf '%-44s %10s\n' "measure" "value"
printf '%-44s %9.3fs\n' "play_stream start to ready (median)" "$ours"
printf '%-44s %9.3fs\n' "ffmpeg -frames:v 1 (median)" "$theirs"
printf '%-44s %9.2fx\n' "ratio (goal <= 1.2)" "$(echo "$ours / $theirs" | bc -l)"
printf '%-44s %9s%%\n' "CPU per second of 640x360 playback (< 10)" "$cpu"
