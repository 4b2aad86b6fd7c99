#!/bin/sh
# What a software centre and a desktop's menu read: the AppStream metainfo passes
# appstreamcli's validation (without the network) and names the desktop entry it launches
# and this release; the desktop entry gives Name, GenericName and Comment in English and
# in Spanish, is UTF-8, and starts the program by its name.
# Usage: desktop_entry_test.sh METAINFO DESKTOP_ENTRY VERSION   (exit 77: no appstreamcli)
metainfo="$1" desktop="$2" version="$3"
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli validate $metainfo"
else
  echo "appstreamcli missing (scripts/install-deps.sh test): skipped"
  exit 77
fi
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" \
  || fail "the metainfo does not launch $(basename "$desktop")"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"/>" "$metainfo" || fail "the metainfo has no release $version"

for key in Name GenericName Comment; do
  for lang in "" "[es]"; do
    [ "$(grep -c "^$key$(printf '%s' "$lang" | sed 's/[][]/\\&/g')=." "$desktop")" -eq 1 ] \
      || fail "the desktop entry has not one $key$lang"
  done
done
iconv -f UTF-8 -t UTF-8 "$desktop" >/dev/null 2>&1 || fail "the desktop entry is not UTF-8"
grep -q '^Exec=inventarios$' "$desktop" || fail "the desktop entry does not start inventarios"
[ "$failures" -eq 0 ] || exit 1
echo "ok   metainfo and desktop entry"
