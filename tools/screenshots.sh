#!/usr/bin/env bash
# Takes the README's screenshots of the real program on a private X server with the real
# fonts: the main window with text from the far end of a virtual port (GBK Chinese and
# ASCII), the hex view, the context menu open, and the main window in English.
# Usage: tools/screenshots.sh [build-dir]   (default: build; writes docs/screenshot-*.png)
#
# The program is driven through the X server as a user would: its own keys (Alt+C selects the
# next port, Alt+X opens it, Alt+Z switches the view), typing, and a right click for the menu.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
docs="$here/docs"
export LC_ALL=C.UTF-8

for tool in Xvfb xdotool xwininfo import socat iconv; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed (xvfb xdotool x11-utils imagemagick socat)" >&2; exit 1; }
done
[ -x "$build/nivra" ] ||
    { echo "build the program first: cmake --build $build" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/nivra-shots-XXXXXX")
pids=()
cleanup() {
    local i
    [ -n "${peer:-}" ] && exec {peer}>&-
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        kill -TERM "${pids[i]}" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to $1 seconds for the command that follows to succeed.
wait_for() {
    local limit=$(($1 * 10))
    shift
    for ((n = 0; n < limit; n++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# --- A private X server on a free display -------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
pids+=($!)
wait_for 10 test -s "$tmp/display" || { cat "$tmp/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"
unset WAYLAND_DISPLAY QT_STYLE_OVERRIDE QT_SCALE_FACTOR
export QT_QPA_PLATFORM=xcb
echo "X server on $DISPLAY"

# --- A virtual port; its far end lies outside the listed directory -------------------------
mkdir -p "$tmp/ports" "$tmp/far" "$tmp/config" "$tmp/runtime"
chmod 0700 "$tmp/runtime"
export NIVRA_PORT_DIR="$tmp/ports" NIVRA_SYSTEM_PORTS=0
export XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/runtime"
socat pty,raw,echo=0,link="$tmp/ports/board" pty,raw,echo=0,link="$tmp/far/peer" 2>"$tmp/socat.log" &
pids+=($!)
wait_for 10 test -e "$tmp/ports/board" -a -e "$tmp/far/peer" ||
    { cat "$tmp/socat.log" >&2; echo "socat made no pty pair" >&2; exit 1; }
board=$(readlink -f "$tmp/ports/board")
# Kept open for the whole run, so the far end never hangs up between writes.
exec {peer}<>"$tmp/far/peer"

# True when process $1 holds the board's pty open.
holds_port() {
    local fd
    for fd in /proc/"$1"/fd/*; do
        [ "$(readlink "$fd" 2>/dev/null)" = "$board" ] && return 0
    done
    return 1
}

# The first visible window of process $1.
window_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }

# What the board says: GBK Chinese and ASCII, written from the far end.
board_talks() {
    {
        printf '[00:00:01.020] \u7cfb\u7edf\u542f\u52a8 boot OK, firmware v2.3.1\r\n'
        printf '[00:00:01.250] \u4f20\u611f\u5668\u5c31\u7eea: \u6e29\u5ea6=23.5\u2103 \u6e7f\u5ea6=41%%\r\n'
        printf '[00:00:02.000] AT+CSQ\r\n+CSQ: 24,99\r\nOK\r\n'
        printf '[00:00:02.310] \u4e32\u53e3\u6b63\u5e38 uart ready\r\n'
    } | iconv -f UTF-8 -t GBK >&"$peer"
}

# --- The program, driven by its keys ------------------------------------------------------
"$build/nivra" >"$tmp/nivra.log" 2>&1 {peer}>&- &
app=$!
pids+=("$app")
wait_for 10 has_window "$app" || { cat "$tmp/nivra.log" >&2; echo "no window" >&2; exit 1; }
wid=$(window_of "$app")
xdotool windowfocus --sync "$wid"
xdotool mousemove --window "$wid" 10 10
sleep 0.5
xdotool key --clearmodifiers alt+c
sleep 0.3
xdotool key --clearmodifiers alt+x
wait_for 3 holds_port "$app" || { cat "$tmp/nivra.log" >&2; echo "Alt+C, Alt+X did not open the port" >&2; exit 1; }

# Room for the whole exchange; the dialog's resize rules place the boxes.
xdotool windowsize --sync "$wid" 660 460
sleep 0.3

# Gives the receive thread time to show what arrived.
settle() { sleep 0.8; }

# Something to send in both send boxes, typed through the X server like a user would.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH / 3)) $((HEIGHT - 95)) click 1
xdotool type --delay 20 "01 03 00 00 00 0A C5 CD"
xdotool mousemove --window "$wid" $((WIDTH / 3)) $((HEIGHT - 40)) click 1
xdotool type --delay 20 "AT+CSQ"

mkdir -p "$docs"
board_talks
settle
import -window "$wid" "$docs/screenshot-main.png"
echo "docs/screenshot-main.png"

xdotool key --clearmodifiers alt+z
board_talks
settle
import -window "$wid" "$docs/screenshot-hex.png"
echo "docs/screenshot-hex.png"

# --- The context menu, by a right click on the receive box ---------------------------------
before=$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort)
eval "$(xdotool getwindowgeometry --shell "$wid")"
main_x=$X main_y=$Y main_w=$WIDTH main_h=$HEIGHT
xdotool mousemove --window "$wid" $((main_w / 3)) $((main_h / 6)) click 3
menu=""
new_window() {
    menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$app" 2>/dev/null | sort) | head -n 1)
    [ -n "$menu" ]
}
status=0
if wait_for 3 new_window; then
    sleep 0.3
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    # The window and its menu together, as the user sees them.
    left=$((X < main_x ? X : main_x)) top=$((Y < main_y ? Y : main_y))
    right=$((X + WIDTH > main_x + main_w ? X + WIDTH : main_x + main_w))
    bottom=$((Y + HEIGHT > main_y + main_h ? Y + HEIGHT : main_y + main_h))
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage \
        "$docs/screenshot-menu.png"
    echo "docs/screenshot-menu.png"
    xdotool key Escape
else
    echo "no context menu opened on a right click: docs/screenshot-menu.png not taken" >&2
    status=3
fi

# --- The same window in English --------------------------------------------------------------
kill -TERM "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
"$build/nivra" --lang en --open >"$tmp/nivra-en.log" 2>&1 {peer}>&- &
app=$!
pids+=("$app")
wait_for 10 has_window "$app" || { cat "$tmp/nivra-en.log" >&2; echo "no English window" >&2; exit 1; }
wait_for 3 holds_port "$app" || { cat "$tmp/nivra-en.log" >&2; echo "--open did not open the port" >&2; exit 1; }
wid=$(window_of "$app")
xdotool windowfocus --sync "$wid"
xdotool windowsize --sync "$wid" 660 460
sleep 0.3
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove --window "$wid" $((WIDTH / 3)) $((HEIGHT - 95)) click 1
xdotool type --delay 20 "01 03 00 00 00 0A C5 CD"
xdotool mousemove --window "$wid" $((WIDTH / 3)) $((HEIGHT - 40)) click 1
xdotool type --delay 20 "AT+CSQ"
board_talks
settle
import -window "$wid" "$docs/screenshot-main-en.png"
echo "docs/screenshot-main-en.png"
exit "$status"
