#!/usr/bin/env bash
# Times the media engine against ffmpeg on the same HLS set, served on loopback, and prints one
# table. Run by hand on a Release build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release --target play_stream
#   bench/play_stream.sh build/release [RUNS]     (default 10 runs)
# Ready: from the start of `play_stream URL` to its "ready=" line (first picture decoded), beside
# `ffmpeg -i URL -frames:v 1 -f null -` on the same address, each the median of RUNS runs, taken
# in turns. CPU: user + system time of play_stream playing a 640x360 stream for 20 s of real time,
# per second of playback.
# Drawn: a 720p H.264 clip with sound played by `play_stream --draw 2` (the pictures drawn into a
# window of the phone's landscape screen at two pixels a point, the sound written to a WAV file),
# CPU per second of playback, beside ffplay on the same file under Xvfb (its window as large, SDL's
# software renderer, its sound written to a file by SDL's disk driver). A/V: a clip of AV_MINUTES
# (default 10) of a white flash and a beep at the start of every second, played drawn, once idle and
# once beside LOAD_PROCS (default 12) spinning processes; each drawn flash's time on the sound's time
# line (VIDEOAPP_PICTURE_LOG) against its beep's onset in the WAV, the flashes drawn and dropped
# (never drawn), and the worst offset.
#   DRAWN_SECONDS=30 AV_MINUTES=10 bench/play_stream.sh build/release [RUNS]
# Pictures shown against the source: a 1080p clip at 60 pictures a second, a phone recording stored
# on its side (a display matrix turning it a quarter), and a 4K HEVC clip, each of PICTURE_SECONDS
# (default 20) played drawn with sound; the pictures shown and dropped beside the source's count.
# Sound apart: a master whose one variant holds the pictures alone and names a rendition of the
# sound (APART_SECONDS, default 20), played to its end with the sound written to a WAV file; the
# seconds of sound heard beside the seconds played.
# AV_LOG=PATH keeps the A/V run's picture log there (the work folder goes at the end).
set -euo pipefail

build=$(realpath "${1:-build/release}")
runs=${2:-10}
drawn_seconds=${DRAWN_SECONDS:-30}
av_minutes=${AV_MINUTES:-10}
picture_seconds=${PICTURE_SECONDS:-20}
apart_seconds=${APART_SECONDS:-20}
av_log=${AV_LOG:-}
driver="$build/play_stream"
[ -x "$driver" ] || { echo "no $driver: build the project first" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing: scripts/setup installs it" >&2; exit 1; }

command -v ffplay >/dev/null && command -v Xvfb >/dev/null || { echo "ffplay and Xvfb are needed" >&2; exit 1; }

work=$(mktemp -d /tmp/play-stream-bench-XXXXXX)
server_pid=""
xvfb_pid=""
load_pids=()
cleanup() {
  [ "${#load_pids[@]}" -gt 0 ] && kill "${load_pids[@]}" 2>/dev/null || true
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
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
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=$apart_seconds:size=640x360:rate=25" \
  -f lavfi -i "sine=duration=$apart_seconds" -map 0:v -map 1:a \
  -c:v libx264 -preset veryfast -g 50 -b:v 800k -c:a aac -b:a 96k \
  -f hls -hls_time 2 -hls_list_size 0 -hls_playlist_type vod -master_pl_name master.m3u8 \
  -var_stream_map "v:0,agroup:aud a:0,agroup:aud,default:yes" \
  -hls_segment_filename "$work/apart/%v/seg%d.ts" "$work/apart/%v/index.m3u8"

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

# The master with the sound apart, played to its end.
"$driver" --audio-out "$work/apart.wav" "http://127.0.0.1:$port/apart/master.m3u8" $((apart_seconds + 10)) \
  >"$work/apart.out" 2>/dev/null
apart_played=$(sed -n 's/^status=.* position=\([0-9.]*\).*/\1/p' "$work/apart.out")
apart_sound=$(sed -n 's/^status=.* sound=\([a-z]*\).*/\1/p' "$work/apart.out")
apart_heard=$(python3 -c 'import os, sys; print("%.3f" % ((os.path.getsize(sys.argv[1]) - 44) / 4 / 48000))' "$work/apart.wav")

printf '%-44s %10s\n' "measure" "value"
printf '%-44s %9.3fs\n' "play_stream start to ready (median)" "$ours"
printf '%-44s %9.3fs\n' "ffmpeg -frames:v 1 (median)" "$theirs"
printf '%-44s %9.2fx\n' "ratio (goal <= 1.2)" "$(echo "$ours / $theirs" | bc -l)"
printf '%-44s %9s%%\n' "CPU per second of 640x360 playback (< 10)" "$cpu"
printf '%-44s %10s\n' "sound apart: sound played" "$apart_sound"
printf '%-44s %9.3fs\n' "sound apart: seconds played" "$apart_played"
printf '%-44s %9.3fs\n' "sound apart: seconds of sound heard" "$apart_heard"

# Drawn playback of 720p against ffplay.
echo "generating the 720p clip and the flash clip ..." >&2
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=$drawn_seconds:size=1280x720:rate=25" \
  -f lavfi -i "sine=duration=$drawn_seconds" -c:v libx264 -preset veryfast -g 50 -b:v 3000k -c:a aac -b:a 128k \
  "$work/720p.mp4"
av_seconds=$((av_minutes * 60))
ffmpeg -nostdin -v error \
  -f lavfi -i "color=c=black:size=160x120:rate=25:duration=$av_seconds,drawbox=c=white:t=fill:enable=lt(mod(t\\,1)\\,0.04)" \
  -f lavfi -i "sine=f=1000:sample_rate=48000:samples_per_frame=480:duration=$av_seconds,volume=if(lt(mod(t\\,1)\\,0.1)\\,1\\,0):eval=frame" \
  -c:v libx264 -preset veryfast -g 50 -c:a aac "$work/flashes.mp4"

{ time "$driver" --audio-out "$work/drawn.wav" --draw 2 "$work/720p.mp4" $((drawn_seconds + 5)) \
    >"$work/drawn.out" 2>/dev/null; } 2>"$work/drawn.cpu"
drawn_played=$(sed -n 's/^status=.* position=\([0-9.]*\).*/\1/p' "$work/drawn.out")
drawn_cpu=$(awk -v played="$drawn_played" '{ printf "%.1f", 100 * ($1 + $2) / played }' "$work/drawn.cpu")

display=99
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
{ time DISPLAY=":$display" SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/ffplay.raw" \
    ffplay -v error -autoexit -x 1136 -y 640 "$work/720p.mp4" </dev/null >/dev/null 2>&1; } 2>"$work/ffplay.cpu"
ffplay_cpu=$(awk -v played="$drawn_seconds" '{ printf "%.1f", 100 * ($1 + $2) / played }' "$work/ffplay.cpu")

# Pictures shown of each clip: "shown dropped source".
echo "generating the 60 fps, turned and HEVC clips ..." >&2
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=$picture_seconds:size=1920x1080:rate=60" \
  -f lavfi -i "sine=duration=$picture_seconds" -c:v libx264 -preset veryfast -g 120 -b:v 8000k -c:a aac "$work/sixty.mp4"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=$picture_seconds:size=1280x720:rate=30" \
  -f lavfi -i "sine=duration=$picture_seconds" -c:v libx264 -preset veryfast -g 60 -c:a aac "$work/stored.mp4"
ffmpeg -nostdin -v error -i "$work/stored.mp4" -c copy -metadata:s:v:0 rotate=90 "$work/turned.mp4"
ffmpeg -nostdin -v error -f lavfi -i "testsrc2=duration=$picture_seconds:size=3840x2160:rate=30" \
  -f lavfi -i "sine=duration=$picture_seconds" -c:v libx265 -preset ultrafast -x265-params log-level=error \
  -c:a aac "$work/hevc.mp4"
pictures_of() {
  local clip=$1 count
  count=$(ffprobe -v error -select_streams v:0 -show_entries stream=nb_frames -of csv=p=0 "$work/$clip.mp4" | tr -dc 0-9)
  "$driver" --audio-out "$work/$clip.wav" --draw 2 "$work/$clip.mp4" $((picture_seconds + 10)) >"$work/$clip.out" 2>/dev/null
  sed -n "s/^status=.* frames=\([0-9]*\) dropped=\([0-9]*\).*/\1 \2 $count/p" "$work/$clip.out"
}
sixty=$(pictures_of sixty)
turned=$(pictures_of turned)
hevc=$(pictures_of hevc)

# One A/V run: "flashes drawn dropped mean low high worst within" for the flashes after the first.
av_run() {
  local name=$1
  VIDEOAPP_PICTURE_LOG=1 "$driver" --audio-out "$work/$name.wav" --draw 2 "$work/flashes.mp4" $((av_seconds + 10)) \
    >"$work/$name.out" 2>"$work/$name.log"
  # Each drawn flash (a picture on a whole second) against the beep onset nearest it in the WAV; a
  # flash never drawn is dropped.
  python3 - "$work/$name.wav" "$work/$name.log" "$av_seconds" <<'OFFSETS'
import re, struct, sys
data = open(sys.argv[1], "rb").read()[44:]
left = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])[0::2]
threshold = max(abs(v) for v in left) / 4
onsets, last = [], None
for index, value in enumerate(left):
    if abs(value) < threshold:
        continue
    if last is None or index - last >= 24000:
        onsets.append(index / 48000)
    last = index
flashes = int(sys.argv[3]) - 1
offsets = {}
for line in open(sys.argv[2], errors="replace"):
    match = re.search(r"picture ([0-9.]+) drawn at sound ([0-9.]+)", line)
    if not match:
        continue
    picture, at = float(match.group(1)), float(match.group(2))
    if picture < 0.5 or abs(picture - round(picture)) > 0.001 or not onsets:
        continue
    nearest = min(onsets, key=lambda onset: abs(onset - at))
    offsets.setdefault(round(picture), (at - nearest) * 1000)
values = list(offsets.values())
if not values:
    print(flashes, 0, flashes, "- - - - 0")
else:
    within = sum(abs(offset) <= 45 for offset in values)
    worst = max(values, key=abs)
    print(flashes, len(values), flashes - len(values), "%.1f" % (sum(values) / len(values)), "%.1f" % min(values),
          "%.1f" % max(values), "%+.1f" % worst, within)
OFFSETS
}

echo "playing $av_minutes minutes of flashes and beeps, idle ..." >&2
av_idle=$(av_run flashes)
[ -n "$av_log" ] && cp "$work/flashes.log" "$av_log"
# The same under load: LOAD_PROCS processes (default 12) spinning on the cores meanwhile.
load_procs=${LOAD_PROCS:-12}
echo "playing them again beside $load_procs spinning processes ..." >&2
for _ in $(seq "$load_procs"); do
  yes >/dev/null &
  load_pids+=("$!")
done
av_loaded=$(av_run loaded)
load_average=$(cut -d' ' -f1 /proc/loadavg)
kill "${load_pids[@]}" 2>/dev/null || true
wait "${load_pids[@]}" 2>/dev/null || true
load_pids=()

printf '%-44s %9s%%\n' "CPU per second, 720p drawn at scale 2" "$drawn_cpu"
printf '%-44s %9s%%\n' "ffplay, same clip, Xvfb, software renderer" "$ffplay_cpu"
printf '%-44s %9.2fx\n' "ratio (goal <= 1.2)" "$(echo "$drawn_cpu / $ffplay_cpu" | bc -l)"
av_rows() {
  local label=$1 flashes drawn dropped mean low high worst within
  read -r flashes drawn dropped mean low high worst within <<<"$2"
  printf '%-44s %10s\n' "$label: flashes drawn of $flashes" "$drawn"
  printf '%-44s %10s\n' "$label: flashes dropped" "$dropped"
  printf '%-44s %8sms\n' "$label: A/V offset mean" "$mean"
  printf '%-44s %10s\n' "$label: A/V offset range (ms)" "$low..$high"
  printf '%-44s %8sms\n' "$label: worst offset (goal within 45)" "$worst"
  printf '%-44s %10s\n' "$label: flashes within 45 ms of their beep" "$within"
}
picture_row() {
  local shown dropped count
  read -r shown dropped count <<<"$2"
  printf '%-44s %10s\n' "$1: shown / dropped / source" "$shown / $dropped / $count"
}
picture_row "1080p60 H.264" "$sixty"
picture_row "720p30 turned a quarter" "$turned"
picture_row "4K30 HEVC" "$hevc"
av_rows "idle" "$av_idle"
av_rows "load $load_average" "$av_loaded"
