#!/usr/bin/env bash
# Side-by-side cost of a frame: our game against chromium-bsu (a 2-D OpenGL
# shooter from Debian, used only as a yardstick), both under one Xvfb, on the
# same pinned cores, in the same run, with Mesa's software rasteriser.
#
# For each case (main menu, then play holding fire) it runs our game and then
# the peer, lets each warm up, and reads the CPU time of all its threads from
# /proc/<pid>/stat over the measuring window, and the frames it presented
# (swap_counter.so counts the swap calls). It prints CPU milliseconds per frame,
# the same per megapixel of the window, and ours over the peer's per pixel.
#
# Environment:
#   BENCH_CPUS      cores both programs are pinned to (default 0-3)
#   BENCH_SECONDS   measuring window (default 12), after BENCH_WARMUP (default 5)
#   BENCH_REPEAT    how many times each case is measured (default 1)
#   BENCH_CASES     "menu play" by default; "paced" measures play at 1280x720
#                   with the median frame time over the window (the time
#                   between two frames coming on screen)
#   LP_NO_RAST=1    llvmpipe without rasterising (a stand-in for a fast GPU)
#   ZEPHYRION_DIR   folder holding our game and its assets (default build/release)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
game_dir=${ZEPHYRION_DIR:-$root/build/release}
cpus=${BENCH_CPUS:-0-3}
seconds=${BENCH_SECONDS:-12}
warmup=${BENCH_WARMUP:-5}
repeat=${BENCH_REPEAT:-1}
cases=${BENCH_CASES:-menu play}
work=$root/build/bench-peer
peer=/usr/games/chromium-bsu

# --- what the measurement needs ---
missing=""
for p in chromium-bsu xvfb xdotool x11-utils gcc; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  echo "Installing missing packages:$missing"
  $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq $missing
fi
[ -x "$game_dir/zephyrion" ] || { echo "no game at $game_dir (make build-release first)" >&2; exit 1; }
mkdir -p "$work/home"
gcc -O2 -shared -fPIC -o "$work/swap_counter.so" "$root/bench/peer/swap_counter.c" -ldl

# --- one X server for both ---
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

export SDL_AUDIODRIVER=dummy
hz=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
swaps() { od -An -t u8 -N 8 "$1" 2>/dev/null | tr -d ' ' || echo 0; }
switches() {  # context switches of all threads so far
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s + 0 }'
}

# start NAME DIR COMMAND...: starts a program pinned to the cores, counting its swaps.
start() {
  local name=$1 dir=$2
  shift 2
  rm -f "$work/$name.swaps" "$work/$name.times"
  : >"$work/$name.swaps"
  (cd "$dir" && exec env LD_PRELOAD="$work/swap_counter.so" SWAP_COUNTER_FILE="$work/$name.swaps" \
    SWAP_TIMES_FILE="$work/$name.times" HOME="$work/home" taskset -c "$cpus" "$@") >"$work/$name.log" 2>&1 &
  app_pid=$!
  window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "$name opened no window (see $work/$name.log)" >&2; exit 1; }
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" || true
  sleep 1
}

stop() {
  xdotool keyup space 2>/dev/null || true
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
}

# measure NAME: prints "ms_per_frame fps pixels switches_per_frame median_frame_ms" over the window.
measure() {
  local name=$1
  sleep "$warmup"
  local geometry w h t0 f0 s0 t1 f1 s1 start_ns
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  w=${geometry%x*}
  h=${geometry#*x}
  start_ns=$(date +%s%N)
  t0=$(cpu_ticks "$app_pid"); f0=$(swaps "$work/$name.swaps"); s0=$(switches "$app_pid")
  sleep "$seconds"
  t1=$(cpu_ticks "$app_pid"); f1=$(swaps "$work/$name.swaps"); s1=$(switches "$app_pid")
  local frames=$((f1 - f0))
  [ "$frames" -gt 0 ] || { echo "$name presented no frame" >&2; exit 1; }
  local median
  median=$(awk -v from="$start_ns" 'NR > 1 && $1 >= from { printf "%.3f\n", ($1 - prev) / 1e6 } { prev = $1 }' \
    "$work/$name.times" | sort -n | awk '{ d[NR] = $1 } END { print NR ? d[int((NR + 1) / 2)] : 0 }')
  awk -v t=$((t1 - t0)) -v hz="$hz" -v f="$frames" -v s="$seconds" -v w="$w" -v h="$h" -v c=$((s1 - s0)) \
    -v m="$median" 'BEGIN { printf "%.2f %.1f %d %.1f %.2f\n", t * 1000 / hz / f, f / s, w * h, c / f, m }'
}

# The game's keys (README "How to play"): Down and Enter choose "Start Game",
# letting go of Enter joins, Enter readies the ship and starts the run; Space fires.
ours_into_play() {
  xdotool key Down; sleep 0.5
  xdotool keydown Return; sleep 0.3; xdotool keyup Return; sleep 2
  # Ready on the ship carousel (pressed again in case the first came before it took keys).
  xdotool key Return; sleep 2
  xdotool key Return; sleep 3
  xdotool keydown space
}
# chromium-bsu: Return starts a game; Space fires.
peer_into_play() {
  xdotool key Return; sleep 2
  xdotool keydown space
}

report() {  # CASE OURS PEER
  local label=$1 ours=$2 theirs=$3
  awk -v label="$label" -v o="$ours" -v p="$theirs" 'BEGIN {
    split(o, a, " "); split(p, b, " ")
    printf "%-6s ours %7.2f ms/frame %5.1f fps %4.2f Mpx %6.1f switches/frame | chromium-bsu %7.2f ms/frame %5.1f fps %4.2f Mpx %6.1f switches/frame | per pixel %.2fx\n",
      label, a[1], a[2], a[3] / 1e6, a[4], b[1], b[2], b[3] / 1e6, b[4], (a[1] / a[3]) / (b[1] / b[3])
  }'
}

echo "cores $cpus, ${warmup}s warm-up, ${seconds}s measured${LP_NO_RAST:+, LP_NO_RAST=$LP_NO_RAST}"
for case in $cases; do
  for _ in $(seq "$repeat"); do
    case $case in
      menu)
        start ours "$game_dir" ./zephyrion; ours=$(measure ours); stop
        start peer "$work" "$peer" -w -v 4; theirs=$(measure peer); stop
        report menu "$ours" "$theirs"
        ;;
      play)
        start ours "$game_dir" ./zephyrion; ours_into_play; ours=$(measure ours); stop
        start peer "$work" "$peer" -w -v 4; peer_into_play; theirs=$(measure peer); stop
        report play "$ours" "$theirs"
        ;;
      paced)
        start ours "$game_dir" ./zephyrion
        xdotool windowsize --sync "$window" 1280 720 2>/dev/null || xdotool windowsize "$window" 1280 720
        ours_into_play; ours=$(measure ours); stop
        echo "$ours" | awk '{ printf "paced  ours at 1280x720: median frame %.2f ms, %.1f fps, %.2f ms CPU/frame\n", $5, $2, $1 }'
        ;;
      *) echo "unknown case $case" >&2; exit 1 ;;
    esac
  done
done
