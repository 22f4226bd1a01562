#!/usr/bin/env bash
# Records replays again with the program as it is now: the same frames and key changes, each
# frame's checksum drawn afresh. For a change that alters the drawn frames on purpose (a new text
# face, say); the key changes must come out exactly as they were, or the replay is left alone.
#   tools/rerecord_replays.sh [PROGRAM] REPLAY...   (PROGRAM: build/src/host/vortan)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$top/build/src/host/vortan
if [[ ${1:-} != *.vrp ]]; then program=$1; shift; fi
(($#)) || { echo "usage: tools/rerecord_replays.sh [PROGRAM] REPLAY..." >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The key changes of a replay, one "FRAME +KEY..." line per frame that has any.
keyChanges() { awk '/^[0-9]+ [0-9a-f]+ / {$2 = ""; print}' "$1"; }

# --hold options that hold each key over the frames where the replay holds it.
holdOptions() {
  awk -v frames="$2" '/^[0-9]+ [0-9a-f]+ / {
      for (i = 3; i <= NF; ++i) {
        key = substr($i, 2)
        if (substr($i, 1, 1) == "+") down[key] = $1
        else { printf "--hold %s@%d-%d\n", key, down[key], $1 - 1; delete down[key] }
      }
    }
    END { for (key in down) printf "--hold %s@%d-%d\n", key, down[key], frames }' "$1"
}

for replay in "$@"; do
  frames=$(sed -n 's/^frames \([0-9]*\)$/\1/p' "$replay")
  mapfile -t holds < <(holdOptions "$replay" "$frames" | tr ' ' '\n')
  "$program" --headless --data "$top/assets" --frames "$frames" "${holds[@]}" --record "$work/new.vrp"
  if ! diff <(keyChanges "$replay") <(keyChanges "$work/new.vrp") > /dev/null ||
     ! diff <(sed -n '1,5p' "$replay") <(sed -n '1,5p' "$work/new.vrp") > /dev/null; then
    echo "rerecord_replays: $replay: the new recording's keys or header differ; left as it was" >&2
    exit 1
  fi
  cp "$work/new.vrp" "$replay.new" && mv "$replay.new" "$replay"
  echo "rerecord_replays: $replay: $frames frames recorded again"
done
