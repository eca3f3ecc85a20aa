#!/usr/bin/env bash
# Checks the Debian package of the program: its control fields, what dpkg unpacks (programs, data files, desktop
# entry, icons, AppStream data, udev rule, documentation, and nothing else), and that the unpacked programs run
# and find their data files without any help from the environment.
#
# Usage: check_package.sh FILE.deb
#        check_package.sh --cpack BUILD_DIR OUT_DIR   first makes the package of a build tree with cpack (gzip)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
source_data="$here/../../data"

fail() {
    echo "check_package: $*" >&2
    exit 1
}

if [ "${1:-}" = "--cpack" ]; then
    [ $# -eq 3 ] || fail "usage: $0 --cpack BUILD_DIR OUT_DIR"
    rm -rf "$3"
    mkdir -p "$3"
    # gzip instead of xz: the same package, made faster.
    if ! cpack -G DEB --config "$2/CPackConfig.cmake" -B "$3" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
        >"$3/cpack.log" 2>&1; then
        cat "$3/cpack.log" >&2
        fail "cpack failed"
    fi
    set -- "$3"/qrl-loader_*.deb
fi
{ [ $# -eq 1 ] && [ -f "$1" ]; } || fail "usage: $0 FILE.deb | --cpack BUILD_DIR OUT_DIR"
deb=$1

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# --- Control fields -------------------------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qrl-loader ] || fail "package name: $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture: $(field Architecture)"
[[ "$(field Version)" =~ ^[0-9]+\.[0-9]+\.[0-9]+-[0-9]+$ ]] || fail "version: $(field Version)"
[ "$(field Section)" = comm ] || fail "section: $(field Section)"
{ [ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ]; } || fail "no maintainer or description"
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6charts6 libqt6svg6 libqt6sql6 libqt6sql6-sqlite \
    libhidapi-hidraw0 libudev1 libssl3 zlib1g; do
    [[ ", $depends," == *", $lib "* || ", $depends," == *", $lib,"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -x './postinst' >/dev/null || fail "no postinst"

# --- Layout ---------------------------------------------------------------------------------------------------
root="$tmp/root"
dpkg -x "$deb" "$root"
metainfo=$(cd "$root" && ls usr/share/metainfo/*.metainfo.xml)
expected=(
    usr/bin/qrl-loader usr/bin/qrl-tool
    usr/share/applications/qrl-loader.desktop
    "$metainfo"
    usr/share/icons/hicolor/scalable/apps/qrl-loader.svg
    usr/lib/udev/rules.d/70-qrl-loader.rules
    usr/share/doc/qrl-loader/copyright usr/share/doc/qrl-loader/changelog.Debian.gz
)
sizes=(16 32 48 64 128 256)
for s in "${sizes[@]}"; do
    expected+=("usr/share/icons/hicolor/${s}x${s}/apps/qrl-loader.png")
done
# Every delivered data file, byte for byte.
while IFS= read -r -d '' f; do
    rel=${f#"$source_data"/}
    cmp -s "$f" "$root/usr/share/qrl-loader/$rel" || fail "data file differs or is missing: $rel"
    expected+=("usr/share/qrl-loader/$rel")
done < <(find "$source_data" -type f -print0)
# Exactly these files: nothing of the build (tests, libraries, headers, Settings.ini) comes along.
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$tmp/actual"
if ! diff -u "$tmp/expected" "$tmp/actual" >"$tmp/layout.diff"; then
    cat "$tmp/layout.diff" >&2
    fail "the package's files are not the expected ones (- missing, + unexpected)"
fi
# Folders readable by all, files not writable by others, the programs executable and stripped.
[ -z "$(cd "$root" && find . -type d ! -perm 755)" ] || fail "folders without mode 755: $(cd "$root" && find . -type d ! -perm 755)"
[ -z "$(cd "$root" && find . -type f -perm /022)" ] || fail "files writable by group or others"
for p in qrl-loader qrl-tool; do
    [ -x "$root/usr/bin/$p" ] || fail "$p is not executable"
    if readelf -S "$root/usr/bin/$p" | grep '\.symtab' >/dev/null; then fail "$p is not stripped"; fi
done
for s in "${sizes[@]}"; do
    png="$root/usr/share/icons/hicolor/${s}x${s}/apps/qrl-loader.png"
    # The PNG header holds the width and height as 32-bit big-endian numbers at bytes 16 and 20.
    read -r w h < <(od -An -tu4 --endian=big -j16 -N8 "$png")
    { [ "$w" = "$s" ] && [ "$h" = "$s" ]; } || fail "icon ${s}x${s} is ${w}x${h}"
done
rule="$root/usr/lib/udev/rules.d/70-qrl-loader.rules"
grep -q '^SUBSYSTEM=="hidraw", ATTRS{idVendor}=="6b72", ATTRS{idProduct}=="4730", TAG+="uaccess"$' "$rule" ||
    fail "the udev rule does not give the seat's user the module's hidraw node"
desktop-file-validate "$root/usr/share/applications/qrl-loader.desktop" || fail "desktop entry invalid"
grep -qx 'Exec=qrl-loader' "$root/usr/share/applications/qrl-loader.desktop" || fail "desktop entry Exec"
grep -qx 'Icon=qrl-loader' "$root/usr/share/applications/qrl-loader.desktop" || fail "desktop entry Icon"
appstreamcli validate --no-net "$root/$metainfo" >"$tmp/appstream.log" 2>&1 || {
    cat "$tmp/appstream.log" >&2
    fail "AppStream data invalid"
}
grep -q '<launchable type="desktop-id">qrl-loader.desktop</launchable>' "$root/$metainfo" ||
    fail "AppStream data does not name the desktop entry"

# --- The unpacked programs run and find their data ------------------------------------------------------------
# A home of their own, so that nothing of the user running the check is read or written.
(cd "$root" && find . | sort) >"$tmp/before"
export HOME="$tmp/home"
unset XDG_CONFIG_HOME XDG_DATA_HOME
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
mkdir -p "$HOME"
tool="$root/usr/bin/qrl-tool"
"$tool" --help >"$tmp/help.txt" || fail "qrl-tool --help failed"
grep -q 'log decode' "$tmp/help.txt" || fail "qrl-tool --help lists no sub-commands"
# A Lithuanian phrase of comps.txt and the keypad-bus definitions of krbusparser.txt, from share/qrl-loader.
out=$("$tool" log decode --lang Lithuanian 08010203040506070809 2>"$tmp/decode.err") ||
    fail "qrl-tool log decode failed: $(cat "$tmp/decode.err")"
[ "$out" = $'KEYBUS EVENT\tCentral\xC4\x97s \xC4\xAFvykis (030E10)\t8\t#FF8040' ] || fail "log decode printed: $out"
[ ! -s "$tmp/decode.err" ] || fail "log decode complained: $(cat "$tmp/decode.err")"
# The event catalogue (CID_Descriptions.txt) and the custom SMS catalogue for a template of the demo module.
"$tool" read --demo -o "$tmp/demo.mpf" >/dev/null 2>"$tmp/read.err" || fail "qrl-tool read --demo failed: $(cat "$tmp/read.err")"
"$tool" config show "$tmp/demo.mpf" >/dev/null 2>"$tmp/show.err" || fail "qrl-tool config show failed"
[ ! -s "$tmp/show.err" ] || fail "config show complained: $(cat "$tmp/show.err")"

# The program shows its windows on the demo module and saves pictures of them.
shots="$tmp/shots"
"$root/usr/bin/qrl-loader" --demo --screenshot "$shots" >"$tmp/loader.log" 2>&1 || {
    cat "$tmp/loader.log" >&2
    fail "qrl-loader --demo --screenshot failed"
}
for picture in main_screen wizard step-users step-inputs service_page log compressed_log; do
    [ -s "$shots/$picture.png" ] || fail "qrl-loader saved no $picture.png"
done
# Settings.ini and every other file the programs write went to the home folder, never into the unpacked tree.
(cd "$root" && find . | sort) >"$tmp/after"
diff -u "$tmp/before" "$tmp/after" >&2 || fail "the programs wrote into their installed tree"

echo "check_package: $(basename "$deb") is complete and runs ($(wc -l <"$tmp/expected") files)"
