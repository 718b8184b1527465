#!/usr/bin/env bash
# check_operations_libraries.sh WIDGETS_SO NAMED_FILE --libraries LIB.a... --tests BINARY...
# Fails when an operations library names Qt Widgets on its link line (as
# listed in NAMED_FILE by the build), when one of its objects references a
# symbol that Qt Widgets defines, or when a test of operations needs Qt
# Widgets' shared library.
set -euo pipefail
widgets="$1" named="$2"
shift 2
libraries=() tests=() into=
for arg in "$@"; do
  case "$arg" in
    --libraries) into=libraries ;;
    --tests) into=tests ;;
    *) if [ "$into" = libraries ]; then libraries+=("$arg"); else tests+=("$arg"); fi ;;
  esac
done

failed=0
if [ -s "$named" ]; then
  echo "link lines naming Qt6::Widgets:"; cat "$named"; failed=1
fi

symbols=$(mktemp)
trap 'rm -f "$symbols"' EXIT
nm -D --defined-only "$widgets" | awk '{print $3}' | sed 's/@.*//' | sort -u > "$symbols"
[ -s "$symbols" ] || { echo "no symbols read from $widgets"; exit 1; }

for library in "${libraries[@]}"; do
  used=$(nm -u "$library" 2>/dev/null | awk '{print $2}' | sort -u | comm -12 - "$symbols" | head -5)
  if [ -n "$used" ]; then
    echo "$(basename "$library") references Qt Widgets:"; echo "$used" | c++filt; failed=1
  fi
done
echo "checked ${#libraries[@]} operations libraries"

for test in "${tests[@]}"; do
  if readelf -d "$test" | grep -q 'Qt6Widgets'; then
    echo "$(basename "$test") needs Qt Widgets"; failed=1
  fi
done
echo "checked ${#tests[@]} tests of operations"
exit $failed
