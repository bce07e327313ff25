#!/usr/bin/env bash
# Installs a build into a temporary folder (DESTDIR, prefix /usr), checks that every file of the
# desktop integration is there and valid, that Qt's MIME database with only the installed
# definitions takes checksum files for their types, that the file-manager scripts pass names
# intact, and starts the installed program with --version.
#   packaging/check-install.sh BUILD_DIR APP_ID VERSION
set -euo pipefail
build=$(cd "$1" && pwd) id=$2 version=$3
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
usr="$stage/usr"
expected=(
    bin/digestor
    share/applications/$id.desktop
    share/applications/$id.verify.desktop
    share/mime/packages/$id.xml
    share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg
    share/doc/digestor/History.txt
    share/doc/digestor/Help.md
    share/doc/digestor/Help.de.md
    share/doc/digestor/Copyrights.txt
    share/doc/digestor/copyright
    share/man/man1/digestor.1.gz
)
for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x$size/apps/$id.png")
done
for kind in compute verify; do
    expected+=(share/kio/servicemenus/$id.$kind.desktop share/nemo/actions/$id.$kind.nemo_action
        share/file-manager/actions/$id.$kind.desktop share/Thunar/sendto/$id.$kind.desktop)
done
scripts="$usr/share/digestor/scripts"
expected+=("share/digestor/scripts/Compute checksums with Digestor"
    "share/digestor/scripts/Verify with Digestor")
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
desktop-file-validate "$usr/share/applications/$id.desktop" \
    "$usr/share/applications/$id.verify.desktop" "$usr"/share/Thunar/sendto/*.desktop || status=1
appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml" >/dev/null ||
    { appstreamcli validate --no-net --pedantic "$usr/share/metainfo/$id.metainfo.xml"; status=1; }

# The MIME definitions as the desktop's database takes them, and the types Qt then gives checksum
# files (text, so that editors stay on offer) and no other file, with no database but the
# installed one.
export XDG_DATA_DIRS="$usr/share" XDG_DATA_HOME="$stage/none"
mime_errors=$(update-mime-database "$usr/share/mime" 2>&1) && [ -z "$mime_errors" ] ||
    { echo "update-mime-database: $mime_errors" >&2; status=1; }
samples="$stage/samples"
mkdir "$samples"
cases=(SHA256SUMS:text/x-sha256sums a.sfv:text/x-sfv B.MD5:text/x-md5sums
    sha1sums.txt:text/x-sha1sums c.sha512sum:text/x-sha512sums SHA384SUMS:text/x-sha384sums
    d.sha224:text/x-sha224sums e.sha3:text/x-sha3sums b2sums.txt:text/x-b2sums
    f.b2:text/x-b2sums notes.txt:none SUMS:none)
for case in "${cases[@]}"; do
    printf '%s  notes.txt\n' e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855 \
        >"$samples/${case%%:*}"
done
types=$(cd "$samples" && "$build/packaging/tools/digestor_mimetypeof" "${cases[@]%%:*}")
for case in "${cases[@]}"; do
    read -r type ancestors
    want=${case#*:}
    if [ "$want" = none ]; then
        grep -q "type=\"$type\"" "$usr/share/mime/packages/$id.xml" || continue
    elif [ "$type" = "$want" ] && [[ ,$ancestors, == *,text/plain,* ]]; then
        continue
    fi
    echo "Qt takes ${case%%:*} for '$type' (a kind of '$ancestors'), not $want" >&2
    status=1
done <<<"$types"
unset XDG_DATA_DIRS XDG_DATA_HOME

# The scripts for the user's file manager: every name reaches the program as one argument, each
# checksum file after its own --verify.
mkdir "$stage/fake"
printf '#!/bin/sh\nprintf "[%%s]" "$@"\n' >"$stage/fake/digestor"
chmod +x "$stage/fake/digestor"
answer=$(PATH="$stage/fake:$PATH" "$scripts/Verify with Digestor" "a b" -c)
if [ "$answer" != "[--verify][a b][--verify][-c]" ]; then
    echo "the verify script passes $answer" >&2
    status=1
fi
answer=$(PATH="$stage/fake:$PATH" "$scripts/Compute checksums with Digestor" -x "a b")
if [ "$answer" != "[--][-x][a b]" ]; then
    echo "the compute script passes $answer" >&2
    status=1
fi

# The manual page carries this build's version and release date, and points to the tools of the
# field.
release_date=$(sed -n 's/^DIGESTOR_RELEASE_DATE:STRING=//p' "$build/CMakeCache.txt")
manual=$(gzip -dc "$usr/share/man/man1/digestor.1.gz")
if ! grep -qxF ".TH DIGESTOR 1 \"$release_date\" \"Digestor $version\" \"User Commands\"" <<<"$manual"; then
    echo "the manual page's title line is not this build's: $(head -1 <<<"$manual")" >&2
    status=1
fi
if ! grep -qx '.SH SEE ALSO' <<<"$manual"; then
    echo "the manual page has no SEE ALSO" >&2
    status=1
fi

answer=$(QT_QPA_PLATFORM=offscreen "$usr/bin/digestor" --version)
if [ "$answer" != "Digestor $version" ]; then
    echo "the installed program answers --version with '$answer'" >&2
    status=1
fi
exit $status
