#!/usr/bin/env bash
# check_layers.sh SOURCE_DIR LINKS_FILE
# Holds the order of the layers, lowest first:
#   data < common < workbooks, reports, updates, net, devices < goods
#        < till, cubbies < members < settlement, sync < ui < app
# (workbooks, reports, updates, net and devices are one layer, so are till
# and cubbies, and settlement and sync). A source file of one of these folders
# includes only headers of its own layer or lower ones, and a library links
# only libraries of its own layer or lower ones (LINKS_FILE, written by the
# build: one line "folder target linked-folder linked" for each link). Fails
# naming each file and line that reaches up.
set -euo pipefail
source_dir="$1" links="$2"
order='data=0 common=1 workbooks=2 reports=2 updates=2 net=2 devices=2 goods=3 till=4 cubbies=4 members=5 settlement=6 sync=6 ui=7 app=8'

cd "$source_dir"
folders=()
for pair in $order; do
  [ -d "${pair%=*}" ] && folders+=("${pair%=*}")
done

mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
awk -v order="$order" -v links="$links" '
    BEGIN {
      n = split(order, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
      failed = 0
    }
    FNR == 1 { files++; split(FILENAME, parts, "/"); folder = parts[1] }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
      included = $0
      sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
      split(included, parts, "/"); top = parts[1]
      if ((top in rank) && rank[top] > rank[folder]) {
        printf "%s:%d: includes \"%s\": %s may not include %s\n", FILENAME, FNR, included, folder, top
        failed = 1
      }
    }
    END {
      printf "checked the includes of %d source files\n", files
      checked = 0
      while ((getline line < links) > 0) {
        split(line, f, " ")
        split(f[1], a, "/"); split(f[3], b, "/")
        checked++
        if ((a[1] in rank) && (b[1] in rank) && rank[b[1]] > rank[a[1]]) {
          printf "%s/CMakeLists.txt: %s links %s: %s may not link %s\n", f[1], f[2], f[4], a[1], b[1]
          failed = 1
        }
      }
      printf "checked %d links between libraries\n", checked
      exit failed
    }' "${files[@]}"
