#!/usr/bin/env bash
# check_layers_planted.sh CHECK_SCRIPT SOURCE_DIR LINKS_FILE
# The layer check on a copy of the source tree and of the build's links: it
# passes on them as they are, and fails, naming the place, on each fault
# planted in the copy (then removed again): an include that runs up a floor
# of the windows, one across a floor, a link that runs up (from a library and
# from a test), a library cycle the linker is told to go round, a link cycle
# between two libraries of one layer, and a windows folder without a floor.
# It fails too on links it cannot check: a links file that is empty, holds
# only blank lines, is missing or is not a file.
set -euo pipefail
check="$1" source_dir="$2" links="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for dir in data common workbooks reports updates net devices goods till cubbies members settlement sync ui app; do
  [ -d "$source_dir/$dir" ] && cp -r "$source_dir/$dir" "$work/"
done
cp "$links" "$work/links.txt"
failed=0

# expect PASS|FAIL TEXT [LINKS]: runs the check on the copy (with the copy's
# links, or LINKS) and compares.
expect() {
  local outcome=$1 text=$2 links_file=${3:-$work/links.txt} output status=0
  output=$(bash "$check" "$work" "$links_file" 2>&1) || status=$?
  if [ "$outcome" = PASS ] && [ $status -ne 0 ]; then
    echo "the clean copy fails:"; echo "$output"; failed=1
  elif [ "$outcome" = FAIL ] && { [ $status -eq 0 ] || ! grep -qF -- "$text" <<<"$output"; }; then
    echo "not caught (status $status), expected: $text"; echo "$output"; failed=1
  else
    echo "ok: ${text:-the copy as it is passes}"
  fi
}

expect PASS ""

# plant FILE LINE: appends the line, runs the check, restores the file.
plant() {
  local file=$1 line=$2 text=$3
  cp "$work/$file" "$work/planted.keep"
  echo "$line" >>"$work/$file"
  local at
  at=$(wc -l <"$work/$file")
  expect FAIL "${text//@/$at}"
  mv "$work/planted.keep" "$work/$file"
}

plant ui/goods/Form_WuPinEdit.cpp '#include "ui/cubbies/Form_BaseInfo.h"' \
  'ui/goods/Form_WuPinEdit.cpp:@: includes "ui/cubbies/Form_BaseInfo.h": ui/goods may not include ui/cubbies'
plant ui/common/GridView.cpp '#include "ui/system/Form_Config.h"' \
  'ui/common/GridView.cpp:@: includes "ui/system/Form_Config.h": ui/common may not include ui/system'
plant ui/till/PosMembers.cpp '#include "ui/cubbies/PickOwner.h"' \
  'ui/till/PosMembers.cpp:@: includes "ui/cubbies/PickOwner.h": ui/till may not include ui/cubbies of its own floor'
plant links.txt 'ui/till tsy_till_windows ui/members tsy_members_windows' \
  'ui/till/CMakeLists.txt: tsy_till_windows links tsy_members_windows: ui/till may not link ui/members'
plant links.txt 'ui/common tsy_common_windows ui/reports tsy_reports_windows' \
  'ui/common/CMakeLists.txt: tsy_common_windows links tsy_reports_windows: ui/common may not link ui/reports'

plant links.txt 'tests/goods goods_window_tests ui/till tsy_till_windows' \
  'tests/goods/CMakeLists.txt: goods_window_tests links tsy_till_windows: ui/goods may not link ui/till'
plant ui/goods/CMakeLists.txt 'set_property(TARGET tsy_goods_windows PROPERTY LINK_INTERFACE_MULTIPLICITY 3)' \
  'ui/goods/CMakeLists.txt:@:set_property(TARGET tsy_goods_windows PROPERTY LINK_INTERFACE_MULTIPLICITY 3): the libraries may hold no link cycle'
# reports links workbooks already; the planted link closes the cycle.
grep -qx 'reports tsy_reports workbooks tsy_workbooks' "$work/links.txt" ||
  { echo "tsy_reports no longer links tsy_workbooks: plant another cycle"; failed=1; }
plant links.txt 'workbooks tsy_workbooks reports tsy_reports' \
  'the libraries link round a cycle: tsy_workbooks, tsy_reports'

mkdir "$work/ui/labels"
echo '#include "ui/common/GridView.h"' >"$work/ui/labels/Label.cpp"
expect FAIL 'ui/labels: the windows folder has no floor in check_layers.sh'
rm -r "$work/ui/labels"

: >"$work/empty-links.txt"
expect FAIL "$work/empty-links.txt: no link between libraries to check" "$work/empty-links.txt"
printf '\n  \n' >"$work/empty-links.txt"
expect FAIL "$work/empty-links.txt: no link between libraries to check" "$work/empty-links.txt"
expect FAIL "$work/missing-links.txt: the links file cannot be read" "$work/missing-links.txt"
mkdir "$work/links-folder"
expect FAIL "$work/links-folder: the links file cannot be read" "$work/links-folder"

expect PASS ""
exit $failed
