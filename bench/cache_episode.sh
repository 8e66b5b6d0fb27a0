#!/usr/bin/env bash
# Times cache_episode against curl and ffmpeg on the same HLS sets and mp4 file, served by nginx on
# loopback, and prints one table of medians. Run by hand on a Release build:
#   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release
#   bench/cache_episode.sh build/release [SEGMENT_COUNTS...]     (default counts: 500 1000 5000)
# RUNS (default 5) is how many times each is timed, ours, curl and ffmpeg in turn; the table shows the
# medians with the spread of the runs (fastest-slowest), the largest peak memory and the machine's
# load (1-minute average) when the row was done. All three run pinned to the same cores (PIN_CPUS,
# default 0,1), so that where the scheduler puts them does not decide the figures. Each does the
# same work from the same start: it fetches the playlist, reads its segment addresses and fetches
# them, and syncs what it stored inside the timing, as the engine syncs before marking it done.
# curl: one process fetching every segment one after another over one connection (a config file
# built from the fetched playlist lists each address with its output file), then one syncfs of the
# segments' file system (sync -f, as the engine's commits do); the mp4 file with fsync. ffmpeg:
# copies the stream (-c copy) from the playlist into one file, then the same sync.
set -euo pipefail

build=$(realpath "${1:-build-release}")
shift || true
counts=(500 1000 5000)
runs=${RUNS:-5}
pin=${PIN_CPUS:-0,1}
[ $# -eq 0 ] || counts=("$@")
driver="$build/cache_episode"
[ -x "$driver" ] || { echo "no $driver: build the project first" >&2; exit 1; }

# nginx and GNU time serve only this script, so it installs them itself.
missing=()
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || missing+=(nginx)
[ -x /usr/bin/time ] || missing+=(time)
command -v ffmpeg >/dev/null || missing+=(ffmpeg)
command -v curl >/dev/null || missing+=(curl)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)

work=$(mktemp -d /tmp/cache-episode-bench-XXXXXX)
chmod 755 "$work"
www="$work/www"
mkdir -p "$www"
cleanup() {
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
mkdir -p "$work/nginx-temp"
cat >"$work/nginx.conf" <<EOF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 256; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  client_body_temp_path $work/nginx-temp/body;
  proxy_temp_path $work/nginx-temp/proxy;
  fastcgi_temp_path $work/nginx-temp/fastcgi;
  uwsgi_temp_path $work/nginx-temp/uwsgi;
  scgi_temp_path $work/nginx-temp/scgi;
  types { application/vnd.apple.mpegurl m3u8; video/mp2t ts; video/mp4 mp4; }
  server { listen 127.0.0.1:$port; root $www; }
}
EOF
"$nginx_bin" -c "$work/nginx.conf" -p "$work"
base="http://127.0.0.1:$port"

# One real MPEG-TS stream cut into one-second segments of about 64 KB (512 kbit/s constant rate),
# enough for the largest count; each set's playlist names its first N segments.
max=0
for n in "${counts[@]}"; do [ "$n" -gt "$max" ] && max=$n; done
echo "generating $max segments and a 512 MB file in $work ..." >&2
ffmpeg -nostdin -v error -f lavfi -i "testsrc=duration=$max:size=320x240:rate=25" -c:v mpeg2video -g 25 \
  -b:v 500k -minrate 500k -maxrate 500k -bufsize 500k -muxrate 524288 \
  -f hls -hls_time 1 -hls_list_size 0 -hls_playlist_type vod \
  -hls_segment_filename "$www/seg%d.ts" "$www/all.m3u8"
head -c $((512 * 1024 * 1024)) /dev/urandom >"$www/big.mp4"

playlist_of() {
  local n=$1
  {
    echo "#EXTM3U"
    echo "#EXT-X-VERSION:3"
    echo "#EXT-X-TARGETDURATION:1"
    echo "#EXT-X-PLAYLIST-TYPE:VOD"
    for ((i = 0; i < n; i++)); do
      echo "#EXTINF:1.000000,"
      echo "seg$i.ts"
    done
    echo "#EXT-X-ENDLIST"
  } >"$www/set$n.m3u8"
}

now() { date +%s.%N; }
seconds_since() { echo "$(now) - $1" | bc -l | xargs printf '%.3f'; }

# Runs a command under GNU time; sets elapsed (seconds) and peak (resident MB). The disk's
# writeback of what ran before (the generated media, curl's output) is finished first, so that no
# run waits on another's data.
measure() {
  local start
  sync
  start=$(now)
  /usr/bin/time -f '%M %U %S' -o "$work/time.out" "$@" >/dev/null 2>"$work/last.err" || {
    echo "failed: $*" >&2
    cat "$work/last.err" >&2
    exit 1
  }
  elapsed=$(seconds_since "$start")
  read -r kb user sys < <(tail -1 "$work/time.out")
  peak=$(echo "$kb / 1024" | bc -l | xargs printf '%.1f')
  cpu=$(echo "$user + $sys" | bc -l | xargs printf '%.2f')
}

ours() { rm -rf "$work/home"; measure taskset -c "$pin" "$driver" "$1" "$work/home"; }

# The playlist fetched and its lines turned into curl's config, all inside the timing.
curl_all() {
  local n=$1
  rm -rf "$work/curl-out"
  mkdir -p "$work/curl-out"
  measure taskset -c "$pin" sh -c '
    curl -s --fail "$1/set$2.m3u8" |
      awk -v base="$1" -v out="$3" "/^[^#]/ { printf \"url = \\\"%s/%s\\\"\\noutput = \\\"%s/%s\\\"\\n\", base, \$0, out, \$0 }" \
        >"$3/curl.config" &&
      curl -s --fail -K "$3/curl.config" && sync -f "$3"' curl "$base" "$n" "$work/curl-out"
}

ffmpeg_copy() {
  rm -f "$work/copy.ts"
  measure taskset -c "$pin" sh -c 'ffmpeg -nostdin -v error -i "$1" -c copy -f mpegts "$2" && sync "$2"' ffmpeg "$1" \
    "$work/copy.ts"
  rm -f "$work/copy.ts"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
largest() { printf '%s\n' "$@" | sort -g | tail -1; }
smallest() { printf '%s\n' "$@" | sort -g | head -1; }
spread() { printf '%s-%s' "$(smallest "$@")" "$(largest "$@")"; }
load() { cut -d' ' -f1 /proc/loadavg; }

echo "load at the start: $(load)"

echo "all pinned to cores $pin"
printf '%-9s %10s %13s %10s %13s %12s %13s %10s %12s %12s %9s %9s %5s\n' segments "ours s" "ours spread" "curl+sync s" \
  "curl spread" "ffmpeg+sync" "ffmpeg spread" "ours/curl" "ours/ffmpeg" "ours peak MB" "ours cpu" "curl cpu" load
declare -A ours_time
for n in "${counts[@]}"; do
  playlist_of "$n"
  t_ours=() p_ours=() c_ours=() t_curl=() c_curl=() t_ffmpeg=()
  for ((r = 0; r < runs; r++)); do
    ours "$base/set$n.m3u8"
    t_ours+=("$elapsed") p_ours+=("$peak") c_ours+=("$cpu")
    curl_all "$n"
    t_curl+=("$elapsed") c_curl+=("$cpu")
    ffmpeg_copy "$base/set$n.m3u8"
    t_ffmpeg+=("$elapsed")
  done
  mf=$(median "${t_ffmpeg[@]}")
  mo=$(median "${t_ours[@]}")
  mc=$(median "${t_curl[@]}")
  ours_time[$n]=$mo
  printf '%-9s %10s %13s %10s %13s %12s %13s %10.2f %12.2f %12s %9s %9s %5s\n' "$n" "$mo" "$(spread "${t_ours[@]}")" "$mc" \
    "$(spread "${t_curl[@]}")" "$mf" "$(spread "${t_ffmpeg[@]}")" "$(echo "$mo / $mc" | bc -l)" "$(echo "$mo / $mf" | bc -l)" \
    "$(largest "${p_ours[@]}")" "$(median "${c_ours[@]}")" "$(median "${c_curl[@]}")" "$(load)"
done
average=$(du -b "$www"/seg*.ts | awk '{ s += $1; n++ } END { printf "%.1f", s / n / 1024 }')
echo "average segment: $average KB"
first=${counts[0]}
last=${counts[${#counts[@]}-1]}
if [ "$first" != "$last" ]; then
  printf 'growth: %s segments take %.2f x the time of %s\n' "$last" \
    "$(echo "${ours_time[$last]} / ${ours_time[$first]}" | bc -l)" "$first"
fi

t_ours=() p_ours=() t_curl=()
for ((r = 0; r < runs; r++)); do
  ours "$base/big.mp4"
  t_ours+=("$elapsed") p_ours+=("$peak")
  rm -f "$work/curl-big.mp4"
  measure taskset -c "$pin" sh -c 'curl -s --fail -o "$1" "$2" && sync "$1"' curl "$work/curl-big.mp4" "$base/big.mp4"
  t_curl+=("$elapsed")
  rm -f "$work/curl-big.mp4"
done
mo=$(median "${t_ours[@]}")
mc=$(median "${t_curl[@]}")
printf 'mp4 512 MB: ours %s s (%s, %.0f MB/s, peak %s MB), curl+sync %s s (%s, %.0f MB/s): ours at %.0f%% of curl+sync; load %s\n' \
  "$mo" "$(spread "${t_ours[@]}")" "$(echo "512 / $mo" | bc -l)" "$(largest "${p_ours[@]}")" "$mc" \
  "$(spread "${t_curl[@]}")" "$(echo "512 / $mc" | bc -l)" "$(echo "100 * $mc / $mo" | bc -l)" "$(load)"
