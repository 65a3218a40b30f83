#!/usr/bin/env bash
# The window's benchmark counts what it is asked to: with --bench-after it counts frames only
# from that time on the game's clock, and its shares tell frames whose world picture was
# reused, held whole or covered by the interface apart. Four short scripted runs in a private
# Xvfb: the run under the perfect bot (the world moves every frame), the pause panel over a
# still street (a few seconds after the pause, once everything in it has come to rest), the
# interstitial card over the whole window (the first obstacle, no lamps), and the game-over
# panel after it over a street that still moves.
# Exit 77 (skipped) only when Xvfb cannot start.
# Usage: bench_window.sh BAZAAR_RUNNER WORK_DIR
set -u
runner="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work"
export SDL_AUDIODRIVER=dummy

# bench NAME INPUT-LINES FLAGS...: writes NAME.json from a run with a fresh data folder.
bench() {
  local name="$1" lines="$2"; shift 2
  mkdir -p "$work/$name-data"
  printf '%b' "$lines" > "$work/$name.txt"
  "$root/tools/with-xvfb" "$runner" --data-dir "$work/$name-data" --size 540x960 --seed 1 \
    --input "$work/$name.txt" "$@" > "$work/$name.json" 2> "$work/$name.log"
  local rc=$?
  if [[ $rc -eq 77 ]]; then
    echo "bench window test skipped: no virtual display"
    exit 77
  fi
  if [[ $rc -ne 0 ]]; then
    echo "FAIL: $name: bazaar-runner exited with $rc"
    tail -5 "$work/$name.log"
    exit 1
  fi
}

bench run '' --scene main --autopilot perfect --bench-after 1.5 --bench-frames 20
bench pause '0.5 key-down Escape\n0.55 key-up Escape\n' --scene main --bench-after 4.0 --bench-frames 20
bench card '' --scene main --bench-after 6.6 --bench-frames 20
bench over '7.0 key-down Escape\n7.05 key-up Escape\n' --scene main --bench-after 7.5 --bench-frames 20

python3 - "$work" <<'EOF'
import json, os, sys
work = sys.argv[1]
failures = []
def check(name, ok, what, j):
    if not ok:
        failures.append(f"{name}: {what} (got {json.dumps({k: j.get(k) for k in ('frames', 'countedFromS', 'countedToS', 'worldReusedShare', 'heldShare', 'coveredShare', 'worldScale')})})")
runs = [("run", 1.5, "none", 0.0), ("pause", 4.0, "most", 0.0), ("card", 6.6, "none", 1.0), ("over", 7.5, "half", 0.0)]
for name, after, reused, covered in runs:
    j = json.load(open(f"{work}/{name}.json"))
    # The world keeps its own scale in the run, and is drawn coarser under a panel's veil.
    check(name, abs(j.get("worldScale", 0) - (0.4 if name in ("pause", "over") else 0.5)) < 1e-4, "the world's scale", j)
    check(name, j.get("frames") == 20, "20 frames counted", j)
    # Processor time per counted frame: some, and no more than every core busy all the while.
    cpu, mean = j.get("cpuMsPerFrame", 0), j.get("meanMs", 0)
    check(name, 0 < cpu <= (os.cpu_count() or 1) * mean * 1.1, "processor time per frame within its wall time on every core", j)
    start, end = j.get("countedFromS", -1), j.get("countedToS", -1)
    # The first counted frame is the first at or after the given time (a frame is far below a second).
    check(name, after <= start < after + 1.0, f"counting starts at {after} s", j)
    check(name, end > start, "the last counted frame comes after the first", j)
    shares = [j.get(k, -1) for k in ("worldReusedShare", "heldShare", "coveredShare")]
    check(name, all(0.0 <= s <= 1.0 for s in shares), "shares between 0 and 1", j)
    r, h, c = shares
    check(name, c == covered, f"covered share {covered}", j)
    # A frame held whole shows a reused world; a covered frame draws no world at all.
    check(name, h <= r, "held frames are among those with the world reused", j)
    if reused == "none":
        check(name, r == 0.0 and h == 0.0, "no world reused, no frame held", j)
    elif reused == "half":
        # The game-over panel's street moves (the dizzy stars, the coins): under its veil the
        # world is drawn every other frame, its picture kept in between.
        check(name, abs(r - 0.5) <= 0.05, "the moving street under the veil drawn every other frame", j)
        # A kept picture is no still street: the panel comes from its own picture in every frame,
        # not drawn whole into a held frame every other one.
        check(name, j.get("layeredShare", 0) == 1.0 and h == 0.0, "the panel from its picture in every frame, no frame held", j)
    else:
        check(name, r >= 0.5, "the still street under the panel reused", j)
        # And with the panel still too, the whole frame is held (one copy), not put together.
        check(name, h >= 0.5, "the still frame held", j)
for f in failures:
    print("FAIL:", f)
sys.exit(1 if failures else 0)
EOF
