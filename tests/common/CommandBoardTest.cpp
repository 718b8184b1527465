// The command board: an entry nobody filled in refuses, naming its dialog,
// and gives the empty answer; a filled one opens with what the window passes
// and gives its answer back.
#include "ui/common/CommandBoard.h"
#include "tests/support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {

// On a fresh board, calling an unfilled entry shows an error box naming its dialog and returns the
// empty answer: no owner, false, Keep, or nothing at all.
TEST(CommandBoard, AnUnfilledEntrySaysWhichDialogIsMissingAndGivesTheEmptyAnswer) {
  ScriptedPrompts prompts;
  CommandBoard board;
  EXPECT_FALSE(board.pickOwner.filled());
  EXPECT_FALSE(board.pickOwner(nullptr).has_value());
  EXPECT_FALSE(board.topUpMember(nullptr));
  EXPECT_EQ(board.lookUpMember(QStringLiteral("8001"), nullptr).choice, MemberLookup::Keep);
  // handOverShift returns nothing, so its box is the only sign that it ran.
  board.handOverShift(nullptr);
  EXPECT_EQ(prompts.texts(), QStringList({QStringLiteral("无法打开“选择格主”：本程序中没有这个窗口。"),
                                          QStringLiteral("无法打开“会员卡充值”：本程序中没有这个窗口。"),
                                          QStringLiteral("无法打开“会员信息”：本程序中没有这个窗口。"),
                                          QStringLiteral("无法打开“交班”：本程序中没有这个窗口。")}));
  // Each of the four boxes is shown with the error icon.
  for (const ShownPrompt &shown : prompts.shown())
    EXPECT_EQ(shown.icon, TiShi_IconError);
}

TEST(CommandBoard, AFilledEntryOpensWithTheWindowsArgumentsAndAnswers) {
  ScriptedPrompts prompts;
  CommandBoard board;
  QString texted, ids;
  // fill stores the callable; calling the entry then passes the window's arguments through
  // unchanged and shows no box.
  board.textOwners.fill([&](const QString &text, const QString &ownerIds, QWidget *) {
    texted = text;
    ids = ownerIds;
  });
  board.pickOwner.fill([](QWidget *) {
    // The callable's result is handed back as is, so the owner with id 12 and its name reach the
    // caller.
    return std::optional<BoardOwner>({12, QStringLiteral("张晓梅"), "K3"});
  });

  board.textOwners(QStringLiteral("尊敬的格主"), QStringLiteral(",12,40,"), nullptr);
  const std::optional<BoardOwner> owner = board.pickOwner(nullptr);

  EXPECT_EQ(texted, QStringLiteral("尊敬的格主"));
  EXPECT_EQ(ids, QStringLiteral(",12,40,"));
  ASSERT_TRUE(owner.has_value());
  EXPECT_EQ(owner->id, 12);
  EXPECT_EQ(owner->name, QStringLiteral("张晓梅"));
  EXPECT_TRUE(prompts.shown().isEmpty());
}

} // namespace
