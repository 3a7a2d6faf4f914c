#!/usr/bin/env bash
# `./skarrow run` as the README shows it, on a short touch script: the frames, a 4 x 4 contact sheet
# of four frame widths by four frame heights, the paths printed last, byte-identical output from two
# runs, and the refusals of a missing or malformed events file and of a frame count below 1.
# Run by CTest on the build folder of SKARROW_PRESET, on what the build made (SKARROW_RUN_PREBUILT);
# SKARROW_RUN_DIR is set per run.
set -uo pipefail
cd "$(dirname "$0")/../.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# Width and height of a PNG file, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'; }

cat >"$work/swipe.txt" <<'SCRIPT'
# One right swipe.
0 active
4 touch began 1 500 300
5 touch moved 1 700 300
6 touch ended 1 700 300
SCRIPT

for run in a b; do
    SKARROW_RUN_DIR="$work/$run" ./skarrow run "$work/swipe.txt" -frames 20 >"$work/$run.out" 2>&1 ||
        { cat "$work/$run.out"; fail "run $run exited with $?"; continue; }
    tail -1 "$work/$run.out" | grep -qx "log: *$work/$run/player.log" || fail "run $run: the log path is not printed last"
    grep -qx "contact sheet: *$work/$run/contact-sheet.png" "$work/$run.out" || fail "run $run: no sheet path"
    grep -q "^frames: *$work/$run/frames/" "$work/$run.out" || fail "run $run: no frames path"
done
[ $failures -eq 0 ] || exit 1

count=$(find "$work/a/frames" -name 'frame-*.png' | wc -l)
[ "$count" -ge 16 ] || fail "only $count frames written"
read -r fw fh < <(png_size "$(find "$work/a/frames" -name 'frame-*.png' | sort | head -1)")
read -r sw sh < <(png_size "$work/a/contact-sheet.png")
[ "$sw" -eq $((4 * fw)) ] && [ "$sh" -eq $((4 * fh)) ] ||
    fail "the sheet is $sw x $sh for frames of $fw x $fh"
cmp -s "$work/a/contact-sheet.png" "$work/b/contact-sheet.png" || fail "the two runs' contact sheets differ"
for f in "$work/a/frames"/frame-*.png; do
    cmp -s "$f" "$work/b/frames/$(basename "$f")" || fail "$(basename "$f") differs between the runs"
done

# Bad input: exit status 1, naming the file (and the line for a malformed one).
expect_refusal() {
    local what="$1" pattern="$2"; shift 2
    local status=0
    SKARROW_RUN_DIR="$work/bad" ./skarrow run "$@" >"$work/bad.out" 2>&1 || status=$?
    [ $status -eq 1 ] || fail "$what: exit status $status, not 1"
    grep -q -- "$pattern" "$work/bad.out" || { cat "$work/bad.out"; fail "$what: no line matching '$pattern'"; }
}
expect_refusal "a missing events file" "$work/none.txt" "$work/none.txt"
printf '0 active\n# fine so far\n3 jump high\n' >"$work/malformed.txt"
expect_refusal "a malformed events file" "'$work/malformed.txt' is refused at line 3" "$work/malformed.txt" -frames 5
expect_refusal "-frames 0" "whole number above 0" -frames 0
expect_refusal "-frames -3" "whole number above 0" -frames -3

[ $failures -eq 0 ] && echo "skarrow run: passed"
[ $failures -eq 0 ]
