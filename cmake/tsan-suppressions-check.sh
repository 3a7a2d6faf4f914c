#!/usr/bin/env bash
# Checks that the thread sanitizer's suppressions (cmake/tsan.supp) hide no race of our own code.
#
# Every GL test executable of a tsan build runs twice, in the environment of the tsan test preset
# (LP_NUM_THREADS=0 unless set): with the suppressions, as the tests run, and without them. Of the reports of the run without them, those the file would hide are taken
# apart: a report is hidden when a "race:" pattern matches a frame of either access (its function,
# file or module, as the sanitizer matches them), a "race_top:" pattern the top frame of either
# access, or a "called_from_lib:" library is the first frame past the sanitizer's own at either
# access (the sanitizer then does not see that access at all). The check fails when a hidden
# report has an access made by our code: the first frame of the access past the sanitizer's
# runtime and the C++ library's headers lies in a source file of this checkout. Such a race is
# one of ours, however the driver takes part in it.
#
#   cmake/tsan-suppressions-check.sh [build folder, default build/tsan] [executable names...]
#
# Without names it runs every executable named *GLESTests in the build folder. TSAN_CHECK_FILTER
# is passed to the executables as their GoogleTest filter (default: every test); TSAN_CHECK_LOGS
# names the folder the logs go to (default: <build folder>/tsan-check); TSAN_CHECK_SUPPRESSIONS
# names another suppression file to check (default: cmake/tsan.supp). Exit status: 0 when no
# hidden report is ours, 1 when one is (each is printed) or a run failed or stopped early (its
# reports are then not all known), 2 for wrong use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/tsan}"
[ $# -gt 0 ] && shift
[ -d "$build" ] || { echo "tsan-suppressions-check: no build folder '$build'" >&2; exit 2; }
build="$(cd "$build" && pwd)"
supp="${TSAN_CHECK_SUPPRESSIONS:-$root/cmake/tsan.supp}"
[ -f "$supp" ] || { echo "tsan-suppressions-check: no suppression file '$supp'" >&2; exit 2; }
supp="$(cd "$(dirname "$supp")" && pwd)/$(basename "$supp")"
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
logs="${TSAN_CHECK_LOGS:-$build/tsan-check}"
mkdir -p "$logs"

executables=()
if [ $# -gt 0 ]; then
    for name in "$@"; do
        found=$(find "$build" -name "$name" -type f -executable | head -1)
        [ -n "$found" ] || { echo "tsan-suppressions-check: no executable '$name' in $build" >&2; exit 2; }
        executables+=("$found")
    done
else
    while IFS= read -r found; do executables+=("$found"); done \
        < <(find "$build" -name '*GLESTests' -type f -executable | sort)
fi
[ ${#executables[@]} -gt 0 ] || { echo "tsan-suppressions-check: no GL test executables in $build" >&2; exit 2; }

# Prints the reports of log $1 that the suppressions hide and whose access at either side is made
# by our code; prints "hidden N ours M" last.
hidden_reports_of_ours() {
    awk -v root="$root" '
    function trim(s) { sub(/^[ \t]+/, "", s); sub(/[ \t\r]+$/, "", s); return s }
    # A suppression template as the sanitizer reads it: "*" any text, a leading "^" and a trailing
    # "$" anchor the match, anything else matches anywhere.
    function template_regex(t,    r, c, i, n) {
        r = ""; n = length(t)
        for (i = 1; i <= n; i++) {
            c = substr(t, i, 1)
            if (c == "*") r = r ".*"
            else if ((c == "^" && i == 1) || (c == "$" && i == n)) r = r c
            else if (index("\\.[]()+?{}|/^$", c) > 0) r = r "\\" c
            else r = r c
        }
        return r
    }
    # Frame fields: function, file (without line and column) and module of "#N function file (module+0x..)".
    function parse_frame(line,    rest, m, file) {
        rest = line
        sub(/^[ ]*#[0-9]+ /, "", rest)
        frame_module = ""
        if (match(rest, /\([^()]*\+0x[0-9a-f]+\)[ \t]*$/)) {
            m = substr(rest, RSTART + 1, RLENGTH - 2)
            sub(/\+0x[0-9a-f]+$/, "", m)
            frame_module = m
            rest = trim(substr(rest, 1, RSTART - 1))
        }
        file = rest
        sub(/^.* /, "", file)
        rest = (file == rest) ? "" : substr(rest, 1, length(rest) - length(file) - 1)
        sub(/(:[0-9]+)+$/, "", file)
        frame_file = file
        frame_function = trim(rest)
    }
    function frame_matches(regex) {
        return (frame_function ~ regex || frame_file ~ regex || frame_module ~ regex)
    }
    function runtime_frame() {
        return (frame_module ~ /libtsan/ || frame_file ~ /^\/usr\/include\//)
    }
    function ours() {
        if (frame_file == "" || frame_file == "<null>") return 0
        if (substr(frame_file, 1, 1) != "/") return 1        # relative to the build folder
        return (index(frame_file, root "/") == 1 && index(frame_file, root "/build/") != 1)
    }
    FNR == NR {
        line = trim($0)
        if (line == "" || substr(line, 1, 1) == "#") next
        colon = index(line, ":")
        kind = substr(line, 1, colon - 1); pattern = substr(line, colon + 1)
        count[kind]++
        patterns[kind, count[kind]] = template_regex(pattern)
        next
    }
    /^WARNING: ThreadSanitizer:/ { delete stopped; in_report = 1; text = ""; access = 0; frames = 0; hidden = 0; mine = 0 }
    in_report { text = text $0 "\n" }
    in_report && /^  (Previous )?(atomic )?([Ww]rite|[Rr]ead) of size|^  (Previous )?[Aa]tomic ([Ww]rite|[Rr]ead) of size/ {
        access++; frames = 0; decided = 0; next
    }
    in_report && access > 0 && /^    #[0-9]+ / && !stopped[access] {
        parse_frame($0)
        frames++
        for (i = 1; i <= count["race"]; i++) if (frame_matches(patterns["race", i])) hidden = 1
        if (frames == 1) for (i = 1; i <= count["race_top"]; i++) if (frame_matches(patterns["race_top", i])) hidden = 1
        if (!decided && !runtime_frame()) {
            decided = 1
            for (i = 1; i <= count["called_from_lib"]; i++) if (frame_module ~ patterns["called_from_lib", i]) hidden = 1
            if (ours()) mine = 1
        }
        next
    }
    in_report && access > 0 && !/^    #[0-9]+ / { stopped[access] = 1 }
    in_report && /^SUMMARY: ThreadSanitizer/ {
        in_report = 0
        delete stopped
        if (hidden) hidden_count++
        if (hidden && mine) { ours_count++; printf "%s", text; print "==================" }
    }
    END { printf "hidden %d ours %d\n", hidden_count, ours_count }
    ' "$supp" "$1"
}

ours=0
failed=0
for exe in "${executables[@]}"; do
    name=$(basename "$exe")
    args=()
    [ -n "${TSAN_CHECK_FILTER:-}" ] && args+=("--gtest_filter=$TSAN_CHECK_FILTER")
    # The executables run from their own folder, as CTest runs them; a report does not change
    # their exit status, a failed test or a crash does.
    for run in with-file without-file; do
        options="exitcode=0"
        [ $run = with-file ] && options="suppressions=$supp exitcode=0"
        code=0
        (cd "$(dirname "$exe")" && TSAN_OPTIONS="$options" "$exe" "${args[@]}" >"$logs/$name.$run.log" 2>&1) ||
            code=$?
        if [ $code -ne 0 ] || grep -q 'ThreadSanitizer: CHECK failed' "$logs/$name.$run.log"; then
            echo "== $name: the run $run stopped with exit status $code ($logs/$name.$run.log)"
            failed=1
        fi
    done
    with=$(grep -c '^WARNING: ThreadSanitizer:' "$logs/$name.with-file.log" || true)
    without=$(grep -c '^WARNING: ThreadSanitizer:' "$logs/$name.without-file.log" || true)
    result=$(hidden_reports_of_ours "$logs/$name.without-file.log")
    summary=$(tail -1 <<<"$result")
    hidden=$(awk '{print $2}' <<<"$summary")
    mine=$(awk '{print $4}' <<<"$summary")
    echo "== $name: $with reports with the suppressions, $without without; of these $hidden hidden by the file, $mine of them in our code"
    if [ "$mine" != "0" ]; then
        sed '$d' <<<"$result"
        ours=1
    fi
done
if [ $ours -ne 0 ]; then
    echo "== tsan suppressions: the file hides races of our code (above); logs in $logs"
elif [ $failed -ne 0 ]; then
    echo "== tsan suppressions: a run stopped early, so not every report is known; logs in $logs"
else
    echo "== tsan suppressions: no hidden report is ours"
fi
[ $ours -eq 0 ] && [ $failed -eq 0 ]
