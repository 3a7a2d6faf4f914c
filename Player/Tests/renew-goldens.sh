#!/usr/bin/env bash
# Renews every golden log and golden frame of the player's tests (Player/Tests/Data) from the
# player and the data builder of a build (build/default unless BUILD names another one):
#   GoldenRunLog.txt, RunSessionTrace.txt, PauseResumeSessionLog.txt, AutomatedRunGolden.txt and
#   UIEventTouchesGolden.txt from the player's output on freshly built data folders, with the same
#   runs and line filters as their tests;
#   the golden frames of Player/Tests/Data (GoldenRunFrame*, RewardRevealFrame*, GoldenGame*, GameScene*,
#   LoadingScreen*, GISceneFrame60, LitCube2x) by their tests with SKARROW_WRITE_GOLDEN_IMAGES set, which write
#   each frame they compare; the golden run's and reward reveal's frames are removed first, as
#   their names carry frame numbers the tests may have changed.
# Each golden text keeps the comment lines it starts with. Look at the renewed frames and read the
# log differences (git diff) before committing them.
# Usage: Player/Tests/renew-goldens.sh [--no-build] [--logs-only | --frames-only]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${BUILD:-$root/build/default}"
goldens="$root/Player/Tests/Data"
player="$build/Player/skarrow-player"
builder="$build/Tools/DataBuilder/skarrow-databuilder"
tests="$build/Player/PlayerTests"

do_build=1
do_logs=1
do_frames=1
for argument in "$@"; do
    case "$argument" in
        --no-build) do_build=0 ;;
        --logs-only) do_frames=0 ;;
        --frames-only) do_logs=0 ;;
        *) echo "renew-goldens: unknown option $argument" >&2; exit 2 ;;
    esac
done

if [ "$do_build" = 1 ]; then
    (cd "$root" && cmake --preset default >/dev/null &&
        cmake --build --preset default -j4 --target skarrow-player skarrow-databuilder PlayerTests)
fi
for program in "$player" "$builder" "$tests"; do
    [ -x "$program" ] || { echo "renew-goldens: $program is missing" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A data folder written by the data builder with `option`, holding the player's script metadata.
data_folder() {
    local name="$1" option="$2"
    local folder="$work/data-$name"
    if [ ! -d "$folder" ]; then
        "$builder" "$folder" $option >"$work/build-$name.log" 2>&1 ||
            { cat "$work/build-$name.log" >&2; echo "renew-goldens: the data builder failed ($option)" >&2; exit 1; }
        mkdir -p "$folder/Managed/Metadata"
        cp "$build/Player/Data/Managed/Metadata/global-metadata.dat" "$folder/Managed/Metadata/"
    fi
    echo "$folder"
}

# The player's output on a data folder and a fresh device root.
play() {
    local folder="$1"
    shift
    local device
    device="$(mktemp -d "$work/device-XXXX")"
    "$player" -batchmode -device-root "$device" -data-folder "$folder" "$@" 2>&1
}

# Writes `golden` as its leading comment lines followed by standard input.
write_golden() {
    local golden="$1"
    local body="$work/body.txt"
    cat >"$body"
    [ -s "$body" ] || { echo "renew-goldens: nothing to write to $golden" >&2; exit 1; }
    { sed -n '/^#/!q;p' "$golden" 2>/dev/null || true; cat "$body"; } >"$work/golden.txt"
    mv "$work/golden.txt" "$golden"
    echo "renewed $(basename "$golden") ($(wc -l <"$body") lines)"
}

# The part of each line before the place it was logged from.
strip_place() { sed -e 's/ (Filename:.*$//'; }

# The runs' lengths and the golden run's trace spacing, as their tests have them.
golden_run_ticks=11000         # PlayerGoldenRunTests.cpp kTicks
golden_run_trace_every=60      # PlayerGoldenRunTests.cpp kTraceEvery
run_session_frames=520         # PlayerRunSessionTests.cpp, the swipes' run
pause_resume_frames=1040       # PlayerPauseTests.cpp, the paused and resumed run
soak_frames=18100              # PlayerRunSessionTests.cpp, the soak scenario
ui_events_frames=260           # PlayerUIEventsTests.cpp

if [ "$do_logs" = 1 ]; then
    game="$(data_folder game --game-scene)"
    automated="$(data_folder automated --automated-run)"
    ui="$(data_folder ui --ui-events)"

    # The golden run: every event line and the trace of every frame whose number is a multiple of
    # the trace spacing.
    play "$game" -frames "$golden_run_ticks" -events "$goldens/GoldenRun.txt" -screen-width 284 -screen-height 160 |
        grep -E '^Run(Trace|Event): ' | strip_place |
        awk -v every="$golden_run_trace_every" '/^RunEvent: / || ($1 == "RunTrace:" && $3 % every == 0)' |
        write_golden "$goldens/GoldenRunLog.txt"

    # The run session: every trace and event line of the swipes' run.
    play "$game" -frames "$run_session_frames" -events "$goldens/RunSessionSwipes.txt" |
        grep -E '^Run(Trace|Event): ' | strip_place | write_golden "$goldens/RunSessionTrace.txt"

    # The paused and resumed run: the screens' and the run's event lines.
    play "$game" -frames "$pause_resume_frames" -events "$goldens/PauseResumeSession.txt" |
        grep -E '^(Screens|RunEvent): ' | strip_place | write_golden "$goldens/PauseResumeSessionLog.txt"

    # The soak scenario: the automated run's final state line.
    play "$automated" -frames "$soak_frames" | grep -E '^AutomatedRun: ' | strip_place |
        write_golden "$goldens/AutomatedRunGolden.txt"

    # The UI events scene: the buttons' event lines.
    play "$ui" -frames "$ui_events_frames" -events "$goldens/UIEventTouches.txt" | grep -E '^UIEvents: ' |
        strip_place | write_golden "$goldens/UIEventTouchesGolden.txt"
fi

if [ "$do_frames" = 1 ]; then
    rm -f "$goldens"/GoldenRunFrame*GLES.png "$goldens"/RewardRevealFrame*GLES.png
    SKARROW_WRITE_GOLDEN_IMAGES=1 "$tests" --gtest_brief=1 \
        --gtest_filter='PlayerGoldenRun.*:PlayerRewardReveal.*:PlayerGoldenGame.*:PlayerGameSceneFrame.*:PlayerGIScene.*:PlayerRun.WrittenFramesShowTheLitCubeOfTheFirstScene' ||
        true
    echo "renewed the golden frames; look at them:"
    (cd "$root" && git status --short -- Player/Tests/Data | grep -i '\.png' || true)
fi
