#!/usr/bin/env bash
# Installs a build into a temporary folder (DESTDIR, prefix /usr), checks that every file of the
# desktop integration is there and valid, and starts the installed program with --version.
#   packaging/check-install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$1 id=$2 version=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
expected=(
    bin/digestor
    share/applications/$id.desktop
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/doc/digestor/History.txt
    share/doc/digestor/Copyrights.txt
    share/doc/digestor/copyright
    share/man/man1/digestor.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done
status=0
for file in "${expected[@]}"; do
    if [ ! -s "$usr/$file" ]; then
        echo "missing from the installation: $file" >&2
        status=1
    fi
done
# Nothing beside the program: installed, the settings and documents have places of their own.
if [ "$(ls "$usr/bin")" != digestor ]; then
    echo "more than the program in bin/: $(ls "$usr/bin" | tr '\n' ' ')" >&2
    status=1
fi
for size in 16 256; do
    if ! file "$usr/share/icons/hicolor/${size}x$size/apps/$id.png" | grep -q "$size x $size"; then
        echo "the ${size}-pixel icon has another size" >&2
        status=1
    fi
done
desktop-file-validate "$usr/share/applications/$id.desktop" || status=1
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml"; status=1; }

answer=$(QT_QPA_PLATFORM=offscreen "$usr/bin/digestor" --version)
if [ "$answer" != "Digestor $version" ]; then
    echo "the installed program answers --version with '$answer'" >&2
    status=1
fi
exit $status
