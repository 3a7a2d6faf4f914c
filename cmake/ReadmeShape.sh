#!/usr/bin/env bash
# Holds README.md to one screen of what matters: at most 120 lines of at most 100 characters, the
# quick start and the command to watch a game in its first 40 lines, and a "Not supported" list of
# at most 25 one-line entries in plain words (no backticked names), each of them the name of one
# section of docs/NOT-SUPPORTED.md and each such section one of them.
# Run as: ReadmeShape.sh SOURCE-FOLDER
set -uo pipefail
export LC_ALL=C.UTF-8
readme="$1/README.md" detail="$1/docs/NOT-SUPPORTED.md"
failures=0
fail() { echo "README.md: $*"; failures=$((failures + 1)); }

lines=$(wc -l <"$readme")
[ "$lines" -le 120 ] || fail "$lines lines, more than 120"
n=0
while IFS= read -r line; do
    n=$((n + 1))
    [ "${#line}" -le 100 ] || fail "line $n has ${#line} characters, more than 100"
done <"$readme"
for command in "./skarrow play" "./skarrow test" "./skarrow run"; do
    head -40 "$readme" | grep -qF -- "$command" || fail "'$command' is not in the first 40 lines"
done

# The list: from "## Not supported" to the next heading or the end.
section=$(awk '/^## /{ inside = ($0 == "## Not supported") } inside' "$readme")
[ -n "$section" ] || fail "no section '## Not supported'"
! grep -q '`' <<<"$section" || fail "the 'Not supported' section names things in backticks"
entries=$(grep -c '^- ' <<<"$section")
[ "$entries" -le 25 ] || fail "the 'Not supported' list has $entries entries, more than 25"
# After the first entry, every line is an entry of its own or empty.
other=$(awk '/^- /{ listed = 1 } listed' <<<"$section" | grep -v '^- ' | grep -vc '^$')
[ "$other" -eq 0 ] || fail "the 'Not supported' list has $other lines that are no entry of one line"
areas=$(sed -n 's/^- \([^:]*\):.*/\1/p' <<<"$section")
headings=$(sed -n 's/^## //p' "$detail")
while IFS= read -r area; do
    grep -qxF -- "$area" <<<"$headings" || fail "'$area' has no section '## $area' in docs/NOT-SUPPORTED.md"
done <<<"$areas"
while IFS= read -r heading; do
    grep -qxF -- "$heading" <<<"$areas" || fail "docs/NOT-SUPPORTED.md's section '$heading' has no line in the list"
done <<<"$headings"
[ $failures -eq 0 ] && echo "README.md: in shape ($lines lines, $entries areas not supported)"
[ $failures -eq 0 ]
