#!/usr/bin/env bash
# check_program_build.sh BUILD_DIR
# scripts/run builds the target TSYManager (and the icons the install
# needs, check_install_needs.sh): it must bring everything
# the program reads beside itself (the resources, the template workbooks,
# the rights file, the updater) and nothing of the test suites or the
# benchmarks. Reads the target's inputs from the Ninja build.
set -euo pipefail
inputs="$(ninja -C "$1" -t inputs TSYManager)"
fail() { echo "FAIL: $*" >&2; exit 1; }
for needed in resources app/workbook_templates data/rights_file bin/tsy-updater; do
  grep -qx "$needed" <<<"$inputs" || fail "building TSYManager does not build $needed"
done
extra="$(grep -E '(_tests|bench_[a-z_]+|second_program)$' <<<"$inputs" || true)"
[ -z "$extra" ] || fail "building TSYManager builds $(echo $extra)"
echo "the program builds alone with what it reads"
