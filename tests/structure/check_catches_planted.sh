#!/usr/bin/env bash
# check_catches_planted.sh CHECK_SCRIPT SOURCE_DIR
# The catch check on a copy of ui/ and app/: it passes on them as they are,
# and fails, naming the place, on each fault planted in the copy (then
# removed again): a catch that logs and returns, as a command that looked
# like the operator's "No" did; a catch whose one statement logs through a
# category, marks the caught value unused or writes to the standard error;
# an empty catch; a catch that only logs in a
# file of the list but outside the function it names; and an entry of the
# list whose catch is gone. A catch that shows what it caught passes.
set -euo pipefail
check="$1" source_dir="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source_dir/ui" "$source_dir/app" "$work/"
failed=0

# expect PASS|FAIL TEXT: runs the check on the copy and compares.
expect() {
  local outcome=$1 text=$2 output status=0
  output=$(bash "$check" "$work" 2>&1) || status=$?
  if [ "$outcome" = PASS ] && [ $status -ne 0 ]; then
    echo "the copy fails:"; echo "$output"; failed=1
  elif [ "$outcome" = FAIL ] && { [ $status -eq 0 ] || ! grep -qF -- "$text" <<<"$output"; }; then
    echo "not caught (status $status), expected: $text"; echo "$output"; failed=1
  else
    echo "ok: ${text:-the copy passes}"
  fi
}

expect PASS ""

# plant OUTCOME FILE CODE TEXT: appends the code (one line), runs the check
# ("@" in TEXT is the line the code went to), restores the file.
plant() {
  local outcome=$1 file=$2 code=$3 text=$4
  cp "$work/$file" "$work/planted.keep"
  echo "$code" >>"$work/$file"
  local at
  at=$(wc -l <"$work/$file")
  expect "$outcome" "${text//@/$at}"
  mv "$work/planted.keep" "$work/$file"
}

plant FAIL ui/settlement/ReturnStart.cpp \
  'bool plantedStart() { try { return Start(); } catch (const DbError &e) { qWarning() << "starting:" << e.what(); return false; } }' \
  'ui/settlement/ReturnStart.cpp:@: a catch that only logs in plantedStart'
for quiet in 'qCWarning(lcSale) << e.what();' 'Q_UNUSED(e);' 'std::cerr << e.what() << std::endl;' \
  '(void)e;' 'fprintf(stderr, "%s\n", e.what());'; do
  plant FAIL ui/till/PosCheckout.cpp \
    "void plantedSettle() { try { Settle(); } catch (const std::exception &e) { $quiet } }" \
    'ui/till/PosCheckout.cpp:@: a catch that only logs in plantedSettle'
done
plant FAIL app/main.cpp \
  'void plantedDesign() { try { Design(); } catch (...) { /* a convenience */ } }' \
  'app/main.cpp:@: an empty catch in plantedDesign'
plant FAIL app/Form_Main.cpp \
  'void TForm_Main::plantedSave() { try { Save(); } catch (const std::exception &e) { qWarning() << e.what(); } }' \
  'app/Form_Main.cpp:@: a catch that only logs in TForm_Main::plantedSave'
plant PASS ui/settlement/ReturnStart.cpp \
  'bool plantedStart() { try { return Start(); } catch (const DbError &e) { ShowCommandError(e, "starting:"); return false; } }' \
  ''

mv "$work/ui/common/MainStatus.cpp" "$work/planted.keep"
expect FAIL 'ui/common/MainStatus.cpp RecountMainStatusText holds no catch that only logs'
mv "$work/planted.keep" "$work/ui/common/MainStatus.cpp"

expect PASS ""
exit $failed
