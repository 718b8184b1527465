#!/usr/bin/env bash
# check_layers.sh SOURCE_DIR LINKS_FILE
# Holds the order of the layers, lowest first:
#   data < common < workbooks, reports, updates, net, devices < goods
#        < till, cubbies < members < settlement, sync < the windows < app
# (workbooks, reports, updates, net and devices are one layer, so are till
# and cubbies, and settlement and sync). The windows have floors of their
# own, in the same order, each folder of ui/ one:
#   ui/common < ui/workbooks, ui/reports, ui/updates < ui/goods
#             < ui/till, ui/cubbies < ui/members < ui/settlement, ui/sync
#             < ui/system
# A source file of one of these folders includes only headers of its own
# layer or lower ones, and a library links only libraries of its own layer or
# lower ones (LINKS_FILE, written by the build: one line "folder target
# linked-folder linked" for each link). Two windows folders of one floor
# include and link nothing of each other, so the windows libraries hold no
# cycle. The tests of a folder (tests/<folder>) link only libraries of the
# floor of its windows (or its layer) and lower ones, and the command board's
# filler (tsy_board_fill) where a window asks the board for a dialog of a
# higher floor. A folder of ui/ without a floor fails too, and so does a
# CMakeLists that has the linker go round a cycle (LINK_INTERFACE_MULTIPLICITY).
# The links are also sorted, lowest library first, so that a cycle fails
# even between two libraries of one layer, where no link runs up.
# Fails naming each file and line that reaches up or across, and fails when
# it checked no link at all (the links file missing, unreadable or empty):
# a check that looked at nothing has not shown that the links run down.
set -euo pipefail
source_dir="$1" links="$2"
[ -f "$links" ] && [ -r "$links" ] || { echo "$links: the links file cannot be read"; exit 1; }
links=$(realpath "$links")
order='data=0 common=1 workbooks=2 reports=2 updates=2 net=2 devices=2 goods=3 till=4 cubbies=4 members=5 settlement=6 sync=6
  ui/common=7 ui/workbooks=8 ui/reports=8 ui/updates=8 ui/goods=9 ui/till=10 ui/cubbies=10 ui/members=11 ui/settlement=12 ui/sync=12
  ui/system=13 app=14'

cd "$source_dir"
folders=()
for pair in $order; do
  [ -d "${pair%=*}" ] && folders+=("${pair%=*}")
done
for dir in ui/*/; do
  [ -d "$dir" ] && [[ " ${folders[*]} " != *" ${dir%/} "* ]] && folders+=("${dir%/}")
done

cycles=0
while IFS= read -r hit; do
  echo "$hit: the libraries may hold no link cycle"
  cycles=1
done < <(find "${folders[@]}" -name CMakeLists.txt -print0 | sort -z |
  xargs -0 -r grep -n LINK_INTERFACE_MULTIPLICITY || true)

# tsort names the libraries of each cycle it meets, one per line after its
# "input contains a loop" line, in the order it walked the cycle.
while IFS= read -r cycle; do
  echo "the libraries link round a cycle: $cycle"
  cycles=1
done < <(awk '{ print $4, $2 }' "$links" | { tsort 2>&1 >/dev/null || true; } | awk '
    /input contains a loop/ { if (names != "") print names; names = ""; next }
    { sub(/^tsort: /, ""); names = names == "" ? $0 : names ", " $0 }
    END { if (names != "") print names }')

mapfile -d '' files < <(find "${folders[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
awk -v order="$order" -v links="$links" -v cycles="$cycles" '
    # The folder that ranks a path: "ui/<name>" under ui/, else its top;
    # tests/<name> stands where the windows of <name> stand, or else its
    # operations.
    function folder_of(path,   parts) {
      split(path, parts, "/")
      if (parts[1] == "tests")
        return ("ui/" parts[2]) in rank ? "ui/" parts[2] : parts[2]
      return parts[1] == "ui" ? parts[1] "/" parts[2] : parts[1]
    }
    function is_windows(f) { return f ~ /^ui\// }
    # Why the user may not reach the used folder; empty when it may.
    function refusal(user, used) {
      if (user == used || !(used in rank))
        return ""
      if (!(user in rank))
        return user " has no floor"
      if (rank[used] > rank[user])
        return user " may not " verb " " used
      if (rank[used] == rank[user] && is_windows(user) && is_windows(used))
        return user " may not " verb " " used " of its own floor"
      return ""
    }
    BEGIN {
      n = split(order, pairs, " ")
      for (i = 1; i <= n; i++) { split(pairs[i], kv, "="); rank[kv[1]] = kv[2] }
      failed = cycles
    }
    FNR == 1 {
      files++
      folder = folder_of(FILENAME)
      if (!(folder in rank) && !(folder in unranked)) {
        unranked[folder] = 1
        printf "%s: the windows folder has no floor in check_layers.sh\n", folder
        failed = 1
      }
    }
    /^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
      included = $0
      sub(/^[^"]*"/, "", included); sub(/".*$/, "", included)
      verb = "include"
      why = refusal(folder, folder_of(included))
      if (why != "" && (folder in rank)) {
        printf "%s:%d: includes \"%s\": %s\n", FILENAME, FNR, included, why
        failed = 1
      }
    }
    END {
      printf "checked the includes of %d source files\n", files
      checked = 0
      verb = "link"
      while ((got = (getline line < links)) > 0) {
        if (line !~ /[^[:space:]]/)
          continue
        split(line, f, " ")
        checked++
        user = folder_of(f[1]); used = folder_of(f[3])
        if (!(user in rank) || (f[1] ~ /^tests\// && f[4] == "tsy_board_fill"))
          continue
        why = refusal(user, used)
        if (why != "") {
          printf "%s/CMakeLists.txt: %s links %s: %s\n", f[1], f[2], f[4], why
          failed = 1
        }
      }
      printf "checked %d links between libraries\n", checked
      if (got < 0) {
        printf "%s: the links file cannot be read\n", links
        failed = 1
      } else if (checked == 0) {
        printf "%s: no link between libraries to check: the build wrote none\n", links
        failed = 1
      }
      exit failed
    }' "${files[@]}"
