#!/usr/bin/env bash
# Starts the real editor under a virtual X server on a map, lets it open the map in its three
# views, saves a screenshot and checks the view titles the editor printed.
# usage: gui-test.sh CINDRAL CINDRAL_TOOL MAP SCREENSHOT.png
set -euo pipefail
cindral=$1 tool=$2 map=$3 png=$4
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# Never the user's own settings; an existing settings file means this is not a first run.
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
"$tool" settings --set "Show Tips=0" >/dev/null
rm -f "$png"
out=$(CINDRAL_SCREENSHOT=$png timeout 120 xvfb-run -a -s "-screen 0 1600x1000x24" "$cindral" "$map")
echo "$out"
status=0
for title in "XYView (Top): " "YZView (Side): " "XZView (Front): "; do
    if ! grep -q "^window: $title" <<<"$out"; then
        echo "missing window titled \"$title...\"" >&2
        status=1
    fi
done
if grep -q "^message: " <<<"$out"; then
    echo "the editor showed a message box" >&2
    status=1
fi
[ -s "$png" ] || { echo "no screenshot at $png" >&2; status=1; }
exit $status
