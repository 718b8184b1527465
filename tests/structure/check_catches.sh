#!/usr/bin/env bash
# check_catches.sh SOURCE_DIR
# No failure of a window's or the program's work goes untold: every catch in
# ui/ and app/ shows what it caught (ShowCommandError, ShowRefusal, a box of
# its own), throws it on or handles it otherwise. Fails, naming file, line
# and function, on
#   - an empty catch (nothing but comments), and
#   - a log-only catch: nothing but logging (qDebug/qInfo/qWarning/qCritical,
#     their categorised qC* forms, std::cerr/std::clog, fprintf to stderr),
#     marking the caught value unused (Q_UNUSED(e), (void)e), return, break
#     or continue,
# except a log-only catch in one of the functions listed below: background
# work that no operator is waiting for, whose failure the log keeps and the
# next run does again. An entry of the list that holds no log-only catch any
# more fails too, so the list stays as short as the work it excuses.
set -euo pipefail
source_dir="$1"

# file function
background='
# reminders and the look, at start-up
app/CompactReminder.cpp CheckCompactReminder
app/Form_Main.cpp TForm_Main::FormActivate
app/ProgramSteps.cpp ProgramSteps::createDataModule
app/ProgramSteps.cpp ProgramSteps::loadGlobalConfig
# the status bar'"'"'s figures, counted again on a timer
ui/common/MainStatus.cpp RecountMainStatusText
# a window'"'"'s sizes, pages and typed settings, kept at closing and read at opening
app/Form_Main.cpp TForm_Main::FormDestroy
ui/common/RememberedSizes.cpp readSize
ui/common/RememberedSizes.cpp RememberedSizes::store
ui/common/GridRoutines.cpp SetMemberPriceColumns
ui/cubbies/Form_GeZiView.cpp TForm_GeZiView::storeSizes
ui/cubbies/Form_KeHuManager.cpp TForm_KeHuManager::loadPanelSizes
ui/cubbies/Form_KeHuManager.cpp TForm_KeHuManager::savePanelSizes
ui/settlement/Form_DaoGouXiaoShouTongJi.cpp TForm_DaoGouXiaoShouTongJi::~TForm_DaoGouXiaoShouTongJi
ui/settlement/Form_SellManager.cpp TForm_SellManager::~TForm_SellManager
ui/settlement/Form_XiaoShouKuan.cpp TForm_XiaoShouKuan::FormDestroy
# work tables emptied at closing, emptied again at the next opening
ui/goods/Form_ImportData.cpp TForm_ImportData::closeEvent
ui/till/Form_Pos.cpp TForm_Pos::~TForm_Pos
# the operation log'"'"'s line after a command that went through and said so
ui/goods/Form_ImportData.cpp TForm_ImportData::importIntoShop
ui/sync/Form_NetDataManager.cpp TForm_NetDataManager::N_ShanChuClick
# the folder a file dialog proposes, and the stamp a backup carries
ui/common/MaintenanceCommands.cpp proposedBackupPath
ui/common/MaintenanceCommands.cpp BackupDB
# the restore (its last folder, and the copy whose result is said below
# the catch) and the compaction, whose result is said either way
ui/common/MaintenanceCommands.cpp N_HuiFuDataClick
ui/common/MaintenanceCommands.cpp N_CRDBClick
'

cd "$source_dir"
mapfile -d '' files < <(find ui app -type f \( -name '*.cpp' -o -name '*.h' \) -print0 2>/dev/null | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no source under ui/ or app/ in $source_dir"; exit 1; }

BACKGROUND="$background" perl -e '
  use strict; use warnings;
  my %allowed; my %used;
  for (split /\n/, $ENV{BACKGROUND}) {
    next if /^\s*(#|$)/;
    my ($file, $function) = split " ";
    $allowed{"$file $function"} = 1;
  }
  # A statement that tells the operator nothing: it logs, marks the caught
  # value unused, or leaves.
  my $quiet = qr{(?:qC?(?:Warning|Debug|Info|Critical)\b.*|std::(?:cerr|clog)\b.*|fprintf\s*\(\s*stderr\b.*
    |Q_UNUSED\s*\(.*|\(\s*void\s*\)\s*[\w.]+|return\b.*|break|continue)}x;
  my $failed = 0;
  for my $file (@ARGV) {
    open(my $fh, "<", $file) or die "$file: $!"; local $/; my $text = <$fh>; close $fh;
    # Comments, strings and characters blanked, lines and offsets kept.
    (my $clean = $text) =~ s{(//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\x27(?:\\.|[^\x27\\\n])*\x27)}{
      my $m = $1;
      $m =~ /^"/ ? "\"" . ("s" x (length($m) - 2)) . "\"" : ($m =~ s/[^\n]/ /gr) }gse;
    while ($clean =~ /\bcatch\s*\(([^)]*)\)\s*\{/g) {
      my $open = pos($clean) - 1;
      my ($depth, $i) = (0, $open);
      for (; $i < length $clean; ++$i) {
        my $c = substr($clean, $i, 1);
        ++$depth if $c eq "{";
        if ($c eq "}") { --$depth; last if $depth == 0; }
      }
      pos($clean) = $open + 1;
      my $body = substr($clean, $open + 1, $i - $open - 1);
      my $before = substr($clean, 0, $open);
      my $line = 1 + ($before =~ tr/\n//);
      # The function: the last definition that starts a line before it.
      my $function = "?";
      $function = $1 while $before =~ /^(?=[A-Za-z_~])[^\n;=]*?(?<![\w:~])([\w:~]+)\s*\(/mg;
      my @statements = grep { /\S/ } split /;/, $body =~ s/\s+/ /gr;
      my $kind;
      if (!@statements) {
        $kind = "an empty catch";
      } elsif (!grep { !/^\s*$quiet\s*$/ } @statements) {
        next if $allowed{"$file $function"} && ($used{"$file $function"} = 1);
        $kind = "a catch that only logs";
      }
      next unless $kind;
      print "$file:$line: $kind in $function: show the failure (ShowCommandError) or name the background work in check_catches.sh\n";
      $failed = 1;
    }
  }
  for my $entry (sort keys %allowed) {
    next if $used{$entry};
    print "check_catches.sh: $entry holds no catch that only logs: take it off the list\n";
    $failed = 1;
  }
  exit $failed;
' "${files[@]}"
