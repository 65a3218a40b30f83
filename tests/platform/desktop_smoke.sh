#!/usr/bin/env bash
# Desktop smoke test: starts a private Xvfb display, renders the "test-street" scene in a
# 540x960 window, takes a screenshot at 1 s and checks it (not blank, sky above, street
# below, HUD title). Exit 77 (skipped) only when Xvfb cannot start.
# Usage: desktop_smoke.sh BAZAAR_RUNNER WORK_DIR
set -u
runner="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
rm -rf "$work"
mkdir -p "$work/data"
shot="$work/test-street.png"
"$root/tools/with-xvfb" "$runner" --scene test-street --data-dir "$work/data" --size 540x960 \
  --screenshot "$shot" --at 1 --quit-after
rc=$?
if [[ $rc -eq 77 ]]; then
  echo "desktop smoke test skipped: no virtual display"
  exit 77
fi
if [[ $rc -ne 0 ]]; then
  echo "FAIL: bazaar-runner exited with $rc"
  exit 1
fi
if [[ ! -s "$shot" ]]; then
  echo "FAIL: no screenshot was written"
  exit 1
fi
python3 "$here/check_screenshot.py" "$shot" 540 960
rc=$?
[[ $rc -ne 0 ]] && exit $rc

# The menu on a first start (the gift's card up): its pictures, painted when first drawn, show.
menu="$work/menu.png"
mkdir -p "$work/menu-data"
BAZAAR_RUNNER_TODAY=2027-01-02 "$root/tools/with-xvfb" "$runner" --data-dir "$work/menu-data" --size 540x960 \
  --fps 60 --world-scale 0.45 --screenshot "$menu" --at 1 --quit-after
rc=$?
if [[ $rc -ne 0 || ! -s "$menu" ]]; then
  echo "FAIL: no screenshot of the menu (exit $rc)"
  exit 1
fi
python3 "$here/check_menu_pictures.py" "$menu"
rc=$?
[[ $rc -ne 0 ]] && exit $rc

# The same moment with the interface drawn over the world in every frame: keeping the still
# interface in a picture of its own must not change a pixel beyond rounding. Both at the world
# scale a panel's veil brings (the gift card has one), so that the world is drawn alike.
plain="$work/menu-plain.png"
mkdir -p "$work/plain-data"
BAZAAR_RUNNER_TODAY=2027-01-02 "$root/tools/with-xvfb" "$runner" --data-dir "$work/plain-data" --size 540x960 \
  --fps 60 --no-interface-layer --world-scale 0.45 --screenshot "$plain" --at 1 --quit-after
rc=$?
if [[ $rc -ne 0 || ! -s "$plain" ]]; then
  echo "FAIL: no screenshot of the menu drawn without the interface's picture (exit $rc)"
  exit 1
fi
python3 "$here/check_same_picture.py" "$menu" "$plain"
rc=$?
[[ $rc -ne 0 ]] && exit $rc

# both_ways NAME AT ARGS...: a screenshot at AT seconds with the interface kept in its own
# picture and one without (--no-interface-layer), each from the data folder $work/NAME-on or
# -off as the caller filled it; the two must show the same picture.
both_ways() {
  local name="$1" at="$2" layer flag rc
  shift 2
  for layer in on off; do
    flag=()
    [[ $layer == off ]] && flag=(--no-interface-layer)
    BAZAAR_RUNNER_TODAY=2027-01-02 "$root/tools/with-xvfb" "$runner" --data-dir "$work/$name-$layer" --size 540x960 \
      --fps 60 --world-scale 0.45 "$@" "${flag[@]}" --screenshot "$work/$name-$layer.png" --at "$at" --quit-after
    rc=$?
    if [[ $rc -ne 0 || ! -s "$work/$name-$layer.png" ]]; then
      echo "FAIL: no screenshot of $name, interface picture $layer (exit $rc)"
      return 1
    fi
  done
  python3 "$here/check_same_picture.py" "$work/$name-on.png" "$work/$name-off.png"
}

# The revive offer, whose ring turns in every frame over a card that stands still: the card is
# kept in the interface's picture and the ring drawn over it. With a fixed step of game time
# both runs reach the same moment.
for layer in on off; do
  mkdir -p "$work/revive-$layer"
  python3 "$root/tools/prefs-tool" --data-dir "$work/revive-$layer" set mLamp 3 >/dev/null || exit 1
  # Past the guided start, whose first run nobody steers into an obstacle.
  python3 "$root/tools/prefs-tool" --data-dir "$work/revive-$layer" set GuideDone 1 >/dev/null || exit 1
done
both_ways revive 6.3 --scene main --seed 5 || exit 1

# The gift taken at 1 s: the card's picture must give way to the menu's.
printf '1.00 down 270 308\n1.05 up 270 308\n' > "$work/take.txt"
mkdir -p "$work/take-on" "$work/take-off"
both_ways take 2 --input "$work/take.txt"
rc=$?
[[ $rc -ne 0 ]] && exit $rc

# The settings panel opened while the balance still counts up under it: the panel, on top, is
# kept in the interface's picture and laid over the count.
printf '1.00 down 270 308\n1.05 up 270 308\n1.60 down 55 225\n1.65 up 55 225\n' > "$work/settings.txt"
mkdir -p "$work/settings-on" "$work/settings-off"
both_ways settings 2.5 --scene menu --guided --input "$work/settings.txt"
