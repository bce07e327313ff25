#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it: its contents, its computed
# dependencies and lintian (errors fail; warnings are shown).
#   packaging/check-package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
id=$(sed -n 's/^DIGESTOR_APP_ID:STRING=//p' "$build/CMakeCache.txt")
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null)
deb=$(ls "$out"/digestor_*.deb)
echo "built $(basename "$deb")"

status=0
# The paths alone (names may hold blanks).
contents=$(dpkg-deb --contents "$deb" | sed 's|^[^.]*\./|./|')
for file in ./usr/bin/digestor "./usr/share/applications/$id.desktop" \
    "./usr/share/applications/$id.verify.desktop" "./usr/share/mime/packages/$id.xml" \
    "./usr/share/metainfo/$id.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$id.svg" \
    "./usr/share/icons/hicolor/16x16/apps/$id.png" "./usr/share/icons/hicolor/256x256/apps/$id.png" \
    "./usr/share/kio/servicemenus/$id.compute.desktop" "./usr/share/nemo/actions/$id.verify.nemo_action" \
    "./usr/share/file-manager/actions/$id.compute.desktop" "./usr/share/Thunar/sendto/$id.verify.desktop" \
    "./usr/share/digestor/scripts/Verify with Digestor" \
    ./usr/share/doc/digestor/History.txt ./usr/share/doc/digestor/Copyrights.txt \
    ./usr/share/doc/digestor/Help.md ./usr/share/doc/digestor/Help.de.md \
    ./usr/share/doc/digestor/copyright ./usr/share/doc/digestor/changelog.gz \
    ./usr/share/man/man1/digestor.1.gz; do
    if ! grep -qxF "$file" <<<"$contents"; then
        echo "missing from the package: $file" >&2
        status=1
    fi
done
depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
# Computed by dpkg-shlibdeps: the libraries the program links, with their versions.
if ! grep -q "qt6-translations-l10n" <<<"$depends"; then
    echo "the dependencies lack qt6-translations-l10n (Qt's own texts in the user's language)" >&2
    status=1
fi
for library in libc6 libqt6widgets6 libstdc++6; do
    if ! grep -q "$library (>=" <<<"$depends"; then
        echo "the computed dependencies lack $library" >&2
        status=1
    fi
done
lintian --fail-on error "$deb" ||
    status=1
exit $status
