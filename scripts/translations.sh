#!/usr/bin/env bash
# The program's translations (translations/digestor_LANG.ts), kept complete with Qt's lupdate.
#   scripts/translations.sh --update   takes the texts of the sources into every .ts: new texts
#                                      come in unfinished, texts the sources no longer have are
#                                      dropped
#   scripts/translations.sh --check    fails if a .ts lacks a text of the sources, holds one they
#                                      no longer have, or has an unfinished translation
# The sources' texts are found by lupdate as Qt marks them (tr, the .ui forms) and through Tr and
# TrQ (platform/Translations.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
lupdate=$(command -v lupdate || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "lupdate not found: install the Debian package qt6-l10n-tools" >&2; exit 1; }

folders=(app core engine platform settings ui util verification worker)
run_lupdate() { # ts files...
    (cd "$root" && "$lupdate" -silent -locations none -extensions cpp,h,ui \
        -tr-function-alias translate+=Tr,translate+=TrQ "${folders[@]}" "$@")
}

case "${1:-}" in
    --update)
        run_lupdate -no-obsolete -ts "$root"/translations/*.ts
        ;;
    --check)
        temp=$(mktemp -d)
        trap 'rm -rf "$temp"' EXIT
        status=0
        for ts in "$root"/translations/*.ts; do
            copy="$temp/$(basename "$ts")"
            cp "$ts" "$copy"
            run_lupdate -ts "$copy"
            problems=$(grep -c -E 'type="(unfinished|vanished|obsolete)"' "$copy" || true)
            if [ "$problems" -ne 0 ]; then
                echo "$(basename "$ts"): $problems texts unfinished, or no longer in the sources:" >&2
                grep -B3 -E 'type="(unfinished|vanished|obsolete)"' "$copy" | grep '<source>' >&2 || true
                echo "run scripts/translations.sh --update and translate them" >&2
                status=1
            fi
        done
        [ "$status" -eq 0 ] && echo "translations: complete"
        exit "$status"
        ;;
    *)
        echo "usage: scripts/translations.sh --update|--check" >&2
        exit 2
        ;;
esac
