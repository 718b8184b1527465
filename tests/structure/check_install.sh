#!/usr/bin/env bash
# Installs the build into a throw-away prefix and checks that it is a desktop
# program: the starter, the program with its shipped tree, a valid menu entry
# naming an icon the theme holds, a first start that seeds the user's
# program folder, and the start after an upgrade: the shipped files the
# user has not changed are replaced, a changed one is kept with the new
# version beside it when the new version changed it, and nothing is put
# beside a changed one that the new version ships as it was (nor again once
# the user deleted it). An uninstall by the install's manifest leaves
# nothing in the program's folder.
set -euo pipefail
build="$1"
source="$(cd "$(dirname "$0")/../.." && pwd)"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$build/install_manifest.txt" "$prefix/installed.txt"
libdir="$(cd "$prefix" && dirname "$(find . -name TSYManager -type f | head -n 1)" | sed "s,^\./,,; s,/tsymanager$,,")"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$prefix/bin/tsymanager" ] || fail "no starter in bin/"
[ -x "$prefix/$libdir/tsymanager/TSYManager" ] || fail "no program in $libdir/tsymanager/"
for item in TSYData_QuanXian.mdb report Files/Excel Help; do
  [ -e "$prefix/$libdir/tsymanager/$item" ] || fail "$libdir/tsymanager/$item not installed"
done
entry="$prefix/share/applications/tsymanager.desktop"
[ -f "$entry" ] || fail "no menu entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the menu entry is not valid"
fi
icon="$(sed -n 's/^Icon=//p' "$entry")"
for size in 16 32 48 256; do
  [ -f "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png" ] || fail "no ${size}px icon $icon"
done
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[ "$exec_line" = "tsymanager" ] || fail "the entry starts $exec_line"

# The starter's seeding, with the program replaced by a stand-in that
# reports its folder.
cat > "$prefix/$libdir/tsymanager/TSYManager" <<'STANDIN'
#!/bin/sh
echo "$TSYMANAGER_HOME"
STANDIN
home="$prefix/user/.local/share/TSYManager"
started="$(HOME="$prefix/user" XDG_DATA_HOME= "$prefix/bin/tsymanager")"
[ "$started" = "$home" ] || fail "the program started on '$started'"
[ -f "$home/TSYData_QuanXian.mdb" ] && [ -d "$home/report" ] && [ -d "$home/Files/Excel" ] || fail "not seeded"
[ "$(stat -c %a "$home")" = 700 ] || fail "the user's program folder is $(stat -c %a "$home")"
shipped_report="$(cd "$home/report" && find . -type f -name '*.fr3' | head -n 1 | sed 's,^\./,,')"
echo changed > "$home/report/$shipped_report"
HOME="$prefix/user" XDG_DATA_HOME= "$prefix/bin/tsymanager" >/dev/null
[ "$(cat "$home/report/$shipped_report")" = changed ] || fail "a second start overwrote the user's report"

# The next version, installed over this one: the report the user changed, a
# help page he did not, and a new page, with the list of checksums that its
# install writes. The user has also changed a help page that the next
# version ships as it was.
lib="$prefix/$libdir/tsymanager"
help_page=index.html kept_page=goods.html
[ -f "$home/Help/$help_page" ] && [ -f "$home/Help/$kept_page" ] || fail "the help pages were not seeded"
echo "his own page" > "$home/Help/$kept_page"
upgrade() {
  cmake -DCMAKE_INSTALL_PREFIX="$prefix" -DTSY_SHIPPED_FOLDER="$libdir/tsymanager" \
    -P "$source/app/desktop/WriteShippedManifest.cmake" >/dev/null
  HOME="$prefix/user" XDG_DATA_HOME= "$prefix/bin/tsymanager" >/dev/null
}
echo "report, next version" > "$lib/report/$shipped_report"
echo "help, next version" > "$lib/Help/$help_page"
echo "a new page" > "$lib/Help/新页面.html"
upgrade
[ "$(cat "$home/Help/$help_page")" = "help, next version" ] || fail "the unchanged help page was not upgraded"
[ "$(cat "$home/Help/新页面.html")" = "a new page" ] || fail "the new help page was not copied"
[ "$(cat "$home/report/$shipped_report")" = changed ] || fail "the upgrade overwrote the user's report"
beside="$home/report/${shipped_report%.*}（新版）.${shipped_report##*.}"
[ "$(cat "$beside")" = "report, next version" ] || fail "the new report is not beside the user's"
[ "$(cat "$home/Help/$kept_page")" = "his own page" ] || fail "the upgrade overwrote the user's help page"
others="$(cd "$home" && find report Files Help -type f -newer "$lib/shipped.sha256" | grep -v -e "^Help/$help_page\$" \
  -e "^Help/新页面.html\$" -e "^report/${shipped_report%.*}（新版）" || true)"
[ -z "$others" ] || fail "the upgrade wrote files it had no need to: $(echo $others)"
cmp -s "$lib/shipped.sha256" "$home/.shipped.sha256" || fail "the user's folder does not list the version it has"

# The version after: only the first help page changes. The new report the
# user deleted stays deleted, and his pages get nothing beside them.
rm "$beside"
echo "help, the version after" > "$lib/Help/$help_page"
upgrade
[ "$(cat "$home/Help/$help_page")" = "help, the version after" ] || fail "the second upgrade missed the help page"
[ ! -e "$beside" ] || fail "the second upgrade brought back the new report the user deleted"
stray="$(cd "$home" && find . -name '*（新版）*')"
[ -z "$stray" ] || fail "files put beside the user's that this version did not change: $(echo $stray)"

# An uninstall by the manifest of the install removes all it put in the
# program's folder, the checksums included; what the test itself added and
# the user's folder are not the install's.
grep -qx "$prefix/$libdir/tsymanager/shipped.sha256" "$prefix/installed.txt" ||
  fail "the install's manifest does not list shipped.sha256"
rm -f "$lib/Help/新页面.html"
# (The manifest's last line has no line end.)
while IFS= read -r file || [ -n "$file" ]; do
  rm -f "$file"
done <"$prefix/installed.txt"
left="$(find "$lib" -type f)"
[ -z "$left" ] || fail "files left after an uninstall by the manifest: $(echo $left)"
echo "installed as a desktop program, upgraded, and uninstalled"
