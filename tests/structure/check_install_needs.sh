#!/usr/bin/env bash
# check_install_needs.sh BUILD_DIR
# The README has a user run scripts/run and then `cmake --install build`:
# the targets scripts/run builds must bring every file of the build tree
# that the install rules put in place (the program, the updater, the rights
# file, the template workbooks, the icons). Reads the install's sources from
# the build's cmake_install.cmake files and what the run builds from Ninja:
# a source that some build step writes must be written (as an output, or
# named by a command) by a step the run's targets need. A source made when
# the build is configured (the starter) needs no step.
set -euo pipefail
build="$(cd "$1" && pwd)"
source="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The targets of the run: the arguments of its call of scripts/build.
read -r -a run_targets < <(sed -n 's,^[[:space:]]*scripts/build[[:space:]]\+,,p' "$source/scripts/run" | head -n 1)
[ ${#run_targets[@]} -gt 0 ] || fail "scripts/run names no targets to build"

mapfile -t sources < <(find "$build" \( -name CMakeFiles -o -name bin \) -prune -o -name cmake_install.cmake -exec grep -h 'file(INSTALL' {} + |
  grep -o "\"$build/[^\"\$]*\"" | tr -d '"' | sed "s,^$build/,," | sort -u)
[ ${#sources[@]} -gt 0 ] || fail "the install rules read nothing from $build"

# Every step of the whole build and every step the run needs, each as its
# outputs, its inputs and its command, with the build tree's paths relative.
relative() { sed "s,$build/,,g"; }
all_steps="$({ ninja -C "$build" -t targets all | sed 's/: .*//'; ninja -C "$build" -t commands; } | relative)"
run_steps="$({ printf '%s\n' "${run_targets[@]}"; ninja -C "$build" -t inputs "${run_targets[@]}";
  ninja -C "$build" -t commands "${run_targets[@]}"; } | relative)"

# A path is written by a step when it is an output, or a command names it
# (a tool that writes a folder: the icons, the template workbooks).
written() { grep -qE "(^|[[:space:]\"'=])$(sed 's/[.[\*^$]/\\&/g' <<<"$1")/?(\$|[[:space:]\"'])" <<<"$2"; }
missing=()
for path in "${sources[@]}"; do
  if written "$path" "$all_steps" && ! written "$path" "$run_steps"; then
    missing+=("$path")
  fi
done
[ ${#missing[@]} -eq 0 ] ||
  fail "scripts/run builds ${run_targets[*]}, and the install then lacks: ${missing[*]}"
echo "scripts/run builds all the install needs (${#sources[@]} sources from the build tree)"
