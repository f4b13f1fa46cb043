#!/usr/bin/env bash
# Retakes the pictures in docs/screenshots/ offscreen (no display needed), each from a fresh
# save so they show what a new player sees. Run after a build (bash scripts/build.sh); the
# build folder is build/ or $1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build}/mudhaul"
out="$root/docs/screenshots"
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT

# The save where a player's lives (under the home folder), for pictures that show its path.
shot_home() {
  local name="$1"
  shift
  rm -rf "$save/.local"
  HOME="$save" "$game" --prefs "$save/.local/share/mudhaul/prefs.db" "$@" --screenshot "$out/$name"
}

shot() {
  local name="$1"
  shift
  rm -f "$save/prefs.db"*
  "$game" --prefs "$save/prefs.db" "$@" --screenshot "$out/$name"
}

shot splash.png --scene Splash
shot start.png --scenario "$out/start.scn"
shot garage.png --scene Main --frames 60
shot garage_portrait.png --scene Main --frames 60 --size 720x1280
shot garage_locked.png --scenario "$out/garage_locked.scn"
shot garage_buy_confirm.png --scenario "$out/garage_buy_confirm.scn"
shot garage_buy_confirm_portrait.png --scenario "$out/garage_buy_confirm.scn" --size 720x1280
shot garage_chains.png --scenario "$out/garage_chains.scn"
shot level_grid.png --scenario "$out/level_grid.scn"
shot level_grid_portrait.png --scenario "$out/level_grid.scn" --size 720x1280
shot level.png --scene Game --frames 90
shot level_portrait.png --scene Game --frames 90 --size 720x1280
shot level_complete.png --scenario "$out/level_complete.scn"
shot level_complete_portrait.png --scenario "$out/level_complete.scn" --size 720x1280
shot consent.png --scenario "$out/consent.scn"
shot consent_portrait.png --scenario "$out/consent.scn" --size 720x1280
shot settings.png --scenario "$out/settings.scn"
shot settings_portrait.png --scenario "$out/settings.scn" --size 720x1280
shot_home privacy.png --scenario "$out/privacy.scn"
shot_home privacy_portrait.png --scenario "$out/privacy.scn" --size 720x1280
shot privacy_erase.png --scenario "$out/privacy_erase.scn"
shot ad_over_garage.png --scenario "$out/ad_over_garage.scn"
shot rate_popup.png --scenario "$out/rate_popup.scn"
shot winch_rock.png --scenario "$out/winch_rock.scn"
shot winch_preview.png --scenario "$out/winch_preview.scn"
shot winch_tutorial.png --scenario "$out/winch_tutorial.scn"
shot winch_let_go.png --scenario "$out/winch_let_go.scn"
shot winch_let_go_portrait.png --scenario "$out/winch_let_go.scn" --size 720x1280
shot level_truck_notice.png --scenario "$out/level_truck_notice.scn"
shot level_truck_notice_portrait.png --scenario "$out/level_truck_notice.scn" --size 720x1280
shot level_mud.png --scenario "$out/level_mud.scn"
shot water_crossing.png --scenario "$out/water_crossing.scn"
shot level_night.png --scenario "$out/level_night.scn"
shot level_fog.png --scenario "$out/level_fog.scn"
shot level_drive_portrait.png --scenario "$out/level_drive_portrait.scn" --size 720x1280
# Five trucks of the garage side by side, one of each body style (scripts/scenes/lineup.py).
python3 -c 'import json, sys; sys.path.insert(0, sys.argv[1]); from scenes import lineup; print(json.dumps(lineup.build()))' \
  "$root/scripts" > "$save/lineup.json"
printf 'open lineup.json\nwait 10 frames\n' > "$save/lineup.scn"
shot garage_trucks.png --scenario "$save/lineup.scn" --size 1600x560
shot training_towing.png --scenario "$out/training_towing.scn"
shot free_roam.png --scenario "$out/free_roam.scn"
shot driver_left.png --scenario "$out/driver_left.scn"
shot driver_right.png --scenario "$out/driver_right.scn"
shot gauges_slope.png --scenario "$out/gauges_slope.scn"
shot rollover_warning.png --scenario "$out/rollover_warning.scn"
shot muddy_truck.png --scenario "$out/muddy_truck.scn"
shot garage_orbit.png --scenario "$out/garage_orbit.scn"
shot touch_layout.png --scenario "$out/touch_layout.scn"
shot touch_layout_portrait.png --scenario "$out/touch_layout.scn" --size 720x1280
shot touch_layout_level.png --scenario "$out/touch_layout_level.scn"
shot tuning.png --scenario "$out/tuning.scn"
shot tuning_portrait.png --scenario "$out/tuning.scn" --size 720x1280
shot stumps.png --scenario "$out/stumps.scn"
shot dead_tree.png --scenario "$out/dead_tree.scn"
shot chase_camera_face.png --scenario "$out/chase_camera_face.scn"
shot snow_spray.png --scenario "$out/snow_spray.scn"
shot ghost.png --scenario "$out/ghost.scn"

# Stored at their smallest: each retake stays in the repository's history.
bash "$root/scripts/shrink-pictures.sh"
