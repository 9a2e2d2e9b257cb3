#!/usr/bin/env bash
# refuses_other_names.sh AXLE CASE: the level generator, given an `axle` whose names differ from
# what it writes in the way CASE says, must stop with a line naming the difference and write no
# level. Runs on a copy of the generator and the track descriptions.
set -euo pipefail

axle="$1"
case_name="$2"
root="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# How `axle names` is bent, and the words the generator's complaint must hold.
case "$case_name" in
  role_renamed)
    bend='j["objects"]["finish_flag"] = j["objects"].pop("finish_marker")'
    expect="the game names finish_flag, unknown to the generator; the game no longer names finish_marker" ;;
  tag_renamed)
    bend='j["tags"]["spare_tire"] = j["tags"].pop("tire_pickup")'
    expect="disagree on the tags the game tells colliders apart by" ;;
  child_moved)
    bend='j["variant_children"][3]["index"] = 4'
    expect="the game finds 'eyetarget' as child 4 (\`axle names\`), the generator puts 'anchor4' there" ;;
  anchors_swapped)
    bend='j["segment_anchors"] = {"left": 3, "right": 4}'
    expect="seg0: the game finds 'anchorL' as child 3 (\`axle names\`), the generator puts 'anchorR' there" ;;
  no_layout)
    bend='del j["variant_children"]'
    expect="no car layout" ;;
  *) echo "unknown case $case_name" >&2; exit 2 ;;
esac

cat >"$work/axle" <<SCRIPT
#!/usr/bin/env bash
if [ "\$1" = names ]; then
  "$axle" names | python3 -c 'import json, sys; j = json.load(sys.stdin); $bend; print(json.dumps(j))'
else
  exec "$axle" "\$@"
fi
SCRIPT
chmod +x "$work/axle"

cp -r "$root/scripts" "$work/"
mkdir -p "$work/levels"
cp -r "$root/levels/tracks" "$work/levels/"
if AXLE="$work/axle" python3 "$work/scripts/gen_levels.py" >"$work/out.txt" 2>&1; then
  echo "the generator wrote levels with names the game does not use ($case_name)" >&2
  exit 1
fi
if ! grep -qF -- "$expect" "$work/out.txt"; then
  echo "expected: $expect" >&2
  echo "got:" >&2
  cat "$work/out.txt" >&2
  exit 1
fi
if ls "$work/levels"/level*.json >/dev/null 2>&1; then
  echo "the generator wrote level files before refusing ($case_name)" >&2
  exit 1
fi
echo "refused: $(tail -1 "$work/out.txt")"
