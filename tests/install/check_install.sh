#!/usr/bin/env bash
# Installs a build into a fresh temporary prefix and packs its .deb, then
# starts each copy headless with nothing of the build tree in use: the game
# must find its assets in the prefix, draw its title and end cleanly.
#   check_install.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
unset BRINDLEMOOR_ASSETS

fail() { echo "check_install: $*" >&2; exit 1; }

# Starts PREFIX/bin/brindlemoor headless and checks where its assets came from.
check_start() {
    local prefix=$1 what=$2
    local exe="$prefix/bin/brindlemoor"
    [ -x "$exe" ] || fail "$what: no $exe"
    "$exe" --version | grep -qE '^brindlemoor [0-9]+\.[0-9]+\.[0-9]+$' || fail "$what: --version"
    local log="$tmp/$what.log"
    "$exe" --headless --data-dir "$tmp/data-$what" --frames 40 --screenshot "$tmp/$what.png" >"$log" 2>&1 \
        || { cat "$log" >&2; fail "$what: the installed game did not start"; }
    grep -qF "assets: $(cd "$prefix" && pwd -P)/share/brindlemoor (installed)" "$log" \
        || { cat "$log" >&2; fail "$what: assets were not taken from the prefix"; }
    [ -s "$tmp/$what.png" ] || fail "$what: no screenshot"
    for f in share/applications/org.brindlemoor.Brindlemoor.desktop \
             share/metainfo/org.brindlemoor.Brindlemoor.metainfo.xml \
             share/icons/hicolor/48x48/apps/brindlemoor.png \
             share/icons/hicolor/512x512/apps/brindlemoor.png; do
        [ -s "$prefix/$f" ] || fail "$what: $f is missing"
    done
    if find "$prefix/share/brindlemoor" -name 'Voice_test_*' | grep -q .; then
        fail "$what: the test voices were installed"
    fi
}

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
check_start "$tmp/prefix" install

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$tmp/prefix/share/applications/org.brindlemoor.Brindlemoor.desktop"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net --pedantic "$tmp/prefix/share/metainfo/org.brindlemoor.Brindlemoor.metainfo.xml" \
        || appstreamcli validate --no-net "$tmp/prefix/share/metainfo/org.brindlemoor.Brindlemoor.metainfo.xml"
fi

(cd "$tmp" && cpack --config "$build/CPackConfig.cmake" -B "$tmp/deb" >/dev/null)
deb=$(ls "$tmp"/deb/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package $(basename "$deb") depends on: $depends"
for p in libsdl2 libcairo2 libsqlite3 fonts-comic-neue; do
    grep -q "$p" <<<"$depends" || fail "the package does not depend on $p"
done
dpkg-deb -x "$deb" "$tmp/root"
check_start "$tmp/root/usr" deb
echo "check_install: the installed game and the .deb start from their own prefix"
