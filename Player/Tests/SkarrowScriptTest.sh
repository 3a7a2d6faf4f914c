#!/usr/bin/env bash
# The ./skarrow script's arguments, on a copy of the script in a folder of stand-ins: a player that
# writes empty frames and traces, a contact sheet maker, and cmake and dpkg-query that only record
# their calls (nothing is built or installed, no game is played). Checks the help of every command
# (every command, option and variable listed, exit 0, nothing built), that ./skarrow alone prints
# the help, that run refuses a bad argument or events file without touching the last run's frames,
# prints its progress and replaces the frames only after a good run, and that play prints its
# phase times and hands the player its arguments and exit code.
set -uo pipefail
source_dir="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# The copy: the script, the default events file, and the build folder's stand-ins.
tree="$work/tree"
mkdir -p "$tree/Player/Tests/Data" "$tree/build/default/Player/RunData" \
    "$tree/build/default/Tools/ContactSheet" "$work/bin"
cp "$source_dir/skarrow" "$tree/skarrow"
printf '0 active\n' >"$tree/Player/Tests/Data/GoldenGame.txt"
printf 'keys10 key pack 0.99\n' >"$tree/Player/Tests/Data/GoldenGameStore.txt"
touch "$tree/CMakePresets.json"

# The player: -frames N writes N empty frames (one each STUB_TICK seconds) and a trace line per
# frame; an events file holding "refuse" is refused as the player refuses a bad line.
cat >"$tree/build/default/Player/skarrow-player" <<'STUB'
#!/usr/bin/env bash
echo "$@" >>"$STUB_LOG/player-args"
frames=60 folder="" events=""
while [ $# -gt 0 ]; do
    case "$1" in
        -frames) frames="$2"; shift ;;
        -write-frames) folder="$2"; shift ;;
        -events) events="$2"; shift ;;
    esac
    shift
done
if [ -n "$events" ] && grep -q refuse "$events"; then
    echo "Events line 1: no such event"
    echo "The events file '$events' is refused at line 1"
    exit 1
fi
for ((i = 3; i < frames + 3; i++)); do
    sleep "${STUB_TICK:-0}"
    [ -z "$folder" ] || : >"$folder/$(printf 'frame-%04d.png' "$i")"
    echo "RunTrace: frame $i time $((i / 30)).$((i % 30 * 3)) lane 1"
done
exit "${STUB_EXIT:-0}"
STUB
cat >"$tree/build/default/Tools/ContactSheet/skarrow-contactsheet" <<'STUB'
#!/usr/bin/env bash
echo "sheet of $(find "$1" -name 'frame-*.png' | wc -l)" >"$2"
STUB
for tool in cmake dpkg-query; do
    printf '#!/usr/bin/env bash\necho "%s $*" >>"$STUB_LOG/calls"\necho "install ok installed"\n' \
        "$tool" >"$work/bin/$tool"
done
chmod +x "$tree/build/default/Player/skarrow-player" "$tree/build/default/Tools/ContactSheet/skarrow-contactsheet" \
    "$work/bin/"*
export STUB_LOG="$work" PATH="$work/bin:$PATH" SKARROW_RUN_DIR="$work/out"
unset SKARROW_PRESET SKARROW_RUN_PREBUILT SKARROW_RUN_PROGRESS SKARROW_JOBS

# skarrow ARGS...: runs the copy, its output in $work/out.txt, its exit code in $status.
skarrow() { status=0; "$tree/skarrow" "$@" >"$work/out.txt" 2>&1 || status=$?; }
has_line() { grep -q -- "$1" "$work/out.txt"; }

# --- The help: exit 0, lines of at most 100 characters, nothing installed, configured or built.
for args in "" "--help" "help" "-h" "play --help" "test --help" "run --help" "build --help" \
            "bench --help" "help play" "help run" "help help" "play -frames 5 --help" "run x.txt --help"; do
    rm -f "$work/calls" "$work/player-args"
    # shellcheck disable=SC2086
    skarrow $args
    [ $status -eq 0 ] || fail "'./skarrow $args' exits with $status"
    [ -s "$work/out.txt" ] || fail "'./skarrow $args' prints nothing"
    long=$(LC_ALL=C.UTF-8 awk 'length > 100' "$work/out.txt")
    [ -z "$long" ] || fail "'./skarrow $args' prints lines longer than 100 characters: $long"
    [ ! -e "$work/calls" ] && [ ! -e "$work/player-args" ] || fail "'./skarrow $args' ran a tool"
done

# ./skarrow alone is the help; the help lists every command of the dispatch and every variable the
# script reads.
skarrow; alone=$(cat "$work/out.txt")
skarrow --help; [ "$alone" = "$(cat "$work/out.txt")" ] || fail "./skarrow alone does not print the help"
for c in $(sed -n 's/^    \([a-z|]*\))$/\1/p' "$source_dir/skarrow" | tr '|' ' '); do
    case "$c" in help|play|test|run|build|bench) grep -q "^  $c\b" "$work/out.txt" ||
        fail "the help lists no command $c" ;; esac
done
for v in $(grep -o '\b\(SKARROW_[A-Z_]*\|CCACHE_[A-Z_]*\|TMPDIR\|XDG_CACHE_HOME\)\b' "$source_dir/skarrow" | sort -u); do
    grep -q "\b$v\b" "$work/out.txt" || fail "the help names no variable $v, which the script reads"
done

# play --help lists every option of the player's option table (Player/PlayerMain.cpp), each by
# its name: a quoted name, or a constant of the player, the engine or the platform layers.
skarrow play --help
options=0
grep -rhs --include='*.h' --include='*.cpp' 'constexpr const char\* k[A-Za-z]* = "' \
    "$source_dir/Player" "$source_dir/Runtime" "$source_dir/Platform" >"$work/constants.txt"
while read -r entry; do
    name=$(sed -n 's/^"\(.*\)"$/\1/p' <<<"$entry")
    if [ -z "$name" ]; then
        constant=${entry##*::}
        name=$(sed -n "s/.*\b$constant = \"\([^\"]*\)\".*/\1/p" "$work/constants.txt" | head -1)
    fi
    [ -n "$name" ] || { fail "the player's option $entry has no name"; continue; }
    options=$((options + 1))
    grep -q -- "^  -$name " "$work/out.txt" || fail "./skarrow play --help does not list -$name"
done < <(sed -n '/kKnownOptions\[\] = {/,/^};/s/^ *{\([^,]*\),.*/\1/p' "$source_dir/Player/PlayerMain.cpp")
[ $options -ge 20 ] || fail "only $options options read from the player's option table"
skarrow run --help
has_line "^  -frames N " && has_line "^  EVENTS " || fail "./skarrow run --help lists no -frames or EVENTS"

# Unknown commands and help topics: exit 2, the help on the error output.
for args in "frob" "help frob"; do
    # shellcheck disable=SC2086
    skarrow $args
    [ $status -eq 2 ] && has_line "^commands:" || fail "'./skarrow $args': exit $status, or no help"
done

# --- run: a refused argument leaves the last run's frames, sheet and folder as they were.
mkdir -p "$work/out/frames"
echo last >"$work/out/frames/frame-0003.png"
echo last >"$work/out/contact-sheet.png"
printf '0 active\n1 refuse\n' >"$work/refused.txt"
expect_refusal() {
    local what="$1" pattern="$2"; shift 2
    rm -f "$work/calls"
    skarrow run "$@"
    [ $status -ne 0 ] || fail "run $what: exit status 0"
    has_line "$pattern" || { cat "$work/out.txt"; fail "run $what: no line matching '$pattern'"; }
    [ "$(cat "$work/out/frames/frame-0003.png" 2>/dev/null)" = last ] &&
        [ "$(cat "$work/out/contact-sheet.png")" = last ] || fail "run $what deleted the last run's output"
    [ "$(find "$work/out/frames" -type f | wc -l)" -eq 1 ] || fail "run $what wrote into the last run's frames"
    [ ! -e "$work/out/frames.new" ] || fail "run $what left its new frames behind"
}
expect_refusal "of a missing events file" "'$work/none.txt' cannot be read" "$work/none.txt"
expect_refusal "with -frames 0" "whole number above 0" -frames 0
expect_refusal "with -frames x" "whole number above 0" -frames x
expect_refusal "with -frames alone" "needs a number" -frames
expect_refusal "of two events files" "usage:" "$tree/Player/Tests/Data/GoldenGame.txt" "$work/refused.txt"
expect_refusal "with an unknown option" "usage:" -fast
SKARROW_RUN_PROGRESS=0 expect_refusal "with SKARROW_RUN_PROGRESS=0" "SKARROW_RUN_PROGRESS" -frames 2
[ ! -e "$work/calls" ] || fail "a run refused for its arguments installed, configured or built"
expect_refusal "of an events file the player refuses" "is refused at line 1" "$work/refused.txt" -frames 2
grep -q "^cmake --build .*--target skarrow-player" "$work/calls" 2>/dev/null ||
    fail "run without SKARROW_RUN_PREBUILT does not build the player"
SKARROW_RUN_PREBUILT=1 STUB_EXIT=3 expect_refusal "whose player fails" "exit code 3" -frames 2
[ ! -e "$work/calls" ] || fail "run with SKARROW_RUN_PREBUILT=1 installed, configured or built"

# A good run: progress lines while the player runs, then the new frames in place of the last ones.
SKARROW_RUN_PREBUILT=1 SKARROW_RUN_PROGRESS=1 STUB_TICK=0.5 skarrow run -frames 6
[ $status -eq 0 ] || { cat "$work/out.txt"; fail "the good run exits with $status"; }
has_line "^== run: [0-9]* s, frame [0-9]*, game time [0-9.]* s, [0-9]* frames written$" ||
    { cat "$work/out.txt"; fail "the run prints no progress line"; }
[ "$(find "$work/out/frames" -name 'frame-*.png' | wc -l)" -eq 6 ] &&
    [ ! -s "$work/out/frames/frame-0003.png" ] || fail "the run's frames did not replace the last run's"
[ "$(cat "$work/out/contact-sheet.png")" = "sheet of 6" ] || fail "the contact sheet is not the new run's"
[ ! -e "$work/out/frames.new" ] || fail "the run left its frames.new folder"
tail -1 "$work/out.txt" | grep -qx "log: *$work/out/player.log" || fail "the log path is not printed last"
grep -q -- "-frames 6 " "$work/player-args" &&
    grep -q -- "-events $tree/Player/Tests/Data/GoldenGame.txt" "$work/player-args" ||
    fail "the player was not given the default events file and -frames 6"
grep -q -- "-device-root $work/out/device " "$work/player-args" &&
    grep -q -- "-store-products $tree/Player/Tests/Data/GoldenGameStore.txt " "$work/player-args" ||
    fail "the player was not given the run's own device root and the store's products"
# A second run starts from a fresh device root; -keep-profile keeps what the last run left there.
touch "$work/out/device/profile.dat"
SKARROW_RUN_PREBUILT=1 skarrow run -frames 2
[ ! -e "$work/out/device/profile.dat" ] || fail "a run kept the last run's device root"
touch "$work/out/device/profile.dat"
SKARROW_RUN_PREBUILT=1 skarrow run -frames 2 -keep-profile
[ -e "$work/out/device/profile.dat" ] || fail "-keep-profile did not keep the device root"

# --- play: the phase lines of test, the player's arguments and its exit code.
rm -f "$work/player-args"
STUB_EXIT=4 skarrow play -frames 3 -batchmode
[ $status -eq 4 ] || fail "play exits with $status, not the player's 4"
for p in install configure build player; do
    has_line "^== $p: [0-9]* s wall, [0-9]*\.[0-9][0-9] s CPU$" || fail "play prints no '$p' phase line"
done
grep -qx -- "-frames 3 -batchmode" "$work/player-args" || fail "play did not hand the player its arguments"
skarrow build extra
[ $status -eq 2 ] || fail "build with an argument exits with $status, not 2"

if [ $failures -eq 0 ]; then echo "skarrow script: passed"; else cat "$work/out.txt"; fi
[ $failures -eq 0 ]
