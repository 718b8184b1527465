/*
 * Defines each rights code once in the TSY_RIGHT_CODES list and expands that list twice: here into
 * named int constants in namespace Right, and in AllRightCodes() into a table of code, name and
 * description. Windows pass a Right constant to HasQuanXian, which tests it against the session's
 * rights string. The codes are what that string holds, so a code must keep its number once
 * operators have been granted it. The numbers are not consecutive (1, 15, 17 and 52 to 58 are
 * absent), and AllRightCodes() keeps the list's order, not the numeric one.
 */
#pragma once
// The index of every rights code the program tests, and the one test every
// window uses. An operator's rights string (the session's, set at login) holds
// "_" + code + "_" for each right he has; a change of his rights counts from
// his next login.
//
//   if (!HasQuanXian(Right::Discount)) { ShowTiShi("您没有打折的权限，..."); return; }
//   HideWithoutRight(BitBtn_Delete, Right::DeleteCubby);   // ui/common/RightsControls.h
//
// A window that guards something new adds its code here (and the rights
// tree in data/RightsTree.cpp gives it a row, so it can be granted).

#include <QString>

#include <vector>

// X(name, code, what it guards). One list, so the named codes and
// AllRightCodes() cannot drift apart.
#define TSY_RIGHT_CODES(X)                                                                                   \
  X(CompactDB, 0, "main window: compacting the database")                                                    \
  X(Config, 2, "main window: the settings window, clearing and restoring the database")                      \
  X(UserManager, 3, "main window: the user manager")                                                         \
  X(ExportOwners, 4, "main window: exporting the owner list")                                                \
  X(SettlementRecords, 5, "main window: the settlement records")                                             \
  X(UndoSettlement, 6, "settlement records: the sales grid's context menu")                                  \
  X(ReturnRecords, 7, "main window: the return records")                                                     \
  X(DeleteReturnRecords, 8, "return records: clear and delete")                                              \
  X(StockMovementRecords, 9, "main window: the stock movement records")                                      \
  X(DeleteStockMovements, 10, "stock movement records: clear and delete")                                    \
  X(LeaseQuery, 11, "main window: the lease query")                                                          \
  X(DeleteLeaseRecords, 12, "lease query: delete")                                                           \
  X(Print, 13, "labels and print-outs in every window")                                                      \
  X(Export, 14, "exports to workbooks and web pages in every window")                                        \
  X(BulkRentIncrease, 16, "cubby view: bulk rent increase")                                                  \
  X(Rent, 18, "renting and renewing cubbies")                                                                \
  X(Settle, 19, "settling sales money with an owner")                                                        \
  X(MoveGoodsToCubby, 20, "moving selected goods to another cubby")                                          \
  X(ChangeLease, 21, "changing a lease's data")                                                              \
  X(Return, 22, "returns of sold goods")                                                                     \
  X(SalesQuery, 23, "sales management: the page of the sales list")                                          \
  X(ClearSales, 24, "sales management: clearing the sales records")                                          \
  X(SalesStatistics, 25, "sales management: both statistics pages")                                          \
  X(SalesTrend, 26, "sales management: the trend page")                                                      \
  X(StockInOut, 27, "stock-in and withdrawal, batch and web imports included")                               \
  X(DeleteGoods, 28, "deleting goods")                                                                       \
  X(NewGoods, 29, "adding goods")                                                                            \
  X(MoveCubby, 30, "moving a lease to another cubby")                                                        \
  X(EndLease, 31, "ending a lease early")                                                                    \
  X(TakeBackCubby, 32, "expiry reminder: taking cubbies back")                                               \
  X(BaseData, 33, "main window: the base data window")                                                       \
  X(SalesManagement, 34, "sales management: its first page")                                                 \
  X(EditMembers, 35, "member manager: new card, edit and delete")                                            \
  X(RedeemPoints, 36, "redeeming points")                                                                    \
  X(NewCard, 37, "new member cards and the member manager")                                                  \
  X(NetApplication, 38, "main window: applying for the online query")                                        \
  X(NetService, 39, "main window: connection test, shop notice, upload again")                               \
  X(Notify, 40, "notices to owners and members by e-mail and text message")                                  \
  X(OperationLog, 41, "main window: the operation log")                                                      \
  X(OpenDrawer, 42, "main window: opening the cash drawer")                                                  \
  X(TopUp, 43, "topping up member cards")                                                                    \
  X(TopUpRecords, 44, "main window: the top-up records")                                                     \
  X(ClearTopUpRecords, 45, "top-up records: clear")                                                          \
  X(Bookkeeping, 46, "main window: the bookkeeping window")                                                  \
  X(AddEntry, 47, "bookkeeping: add")                                                                        \
  X(EditEntry, 48, "bookkeeping: edit")                                                                      \
  X(DeleteEntry, 49, "bookkeeping: delete")                                                                  \
  X(ClearEntries, 50, "bookkeeping: clear")                                                                  \
  X(ViewEntry, 51, "bookkeeping: view")                                                                      \
  X(AddCubby, 59, "adding and copying cubbies")                                                              \
  X(EditCubby, 60, "cubby view: edit")                                                                       \
  X(DeleteCubby, 61, "cubby view: delete")                                                                   \
  X(AddOwner, 62, "adding owners")                                                                           \
  X(EditOwner, 63, "owner view: edit (else the owner editor is read-only)")                                  \
  X(DeleteOwner, 64, "owner view: delete")                                                                   \
  X(StockTake, 65, "main window: the stock-take window")                                                     \
  X(StockTakeRecords, 66, "main window: the stock-take records")                                             \
  X(MemberPrices, 67, "main window: the member price settings")                                              \
  X(BatchDiscount, 68, "batch discounts in the goods lists")                                                 \
  X(Discount, 69, "discounts at the till and in sales management")                                           \
  X(ChangeAmount, 70, "changing amounts; the birthday messages of the daily reminder")                       \
  X(DropSmallChange, 71, "sales management: dropping the small change")                                      \
  X(StopCard, 72, "member manager: stopping and restarting cards")                                           \
  X(EditGoods, 73, "opening the goods editor from a goods list")                                             \
  X(DeleteNetGoods, 74, "web data import: deleting selected goods")                                          \
  X(CostFigures, 75, "cost columns and the goods editor from sales lists")                                   \
  X(ConfigColumns, 76, "column choosers")                                                                    \
  X(SalesByAssistant, 77, "main window: sales per shop assistant")                                           \
  X(ClearPoints, 78, "member manager: clearing points")                                                      \
  X(ClearStoredValue, 79, "member manager: clearing stored value")                                           \
  X(SettleRentDebt, 80, "owner view: settling rent owed")                                                    \
  X(Gift, 81, "till: gift lines")                                                                            \
  X(ShiftRecords, 82, "main window: the shift records")

namespace Right {
// For each row the list calls this with name, code and guards, and it emits one inline constexpr
// int. For example, X(Discount, 69, ...) becomes Right::Discount = 69, and guards is dropped here.
// The macro is undefined right after use, so the name is free for other expansions.
#define TSY_RIGHT_CONSTANT(name, code, guards) inline constexpr int name = code;
// Nothing checks that the codes are distinct: two rows with one number compile, and then both
// grant and test the same right. Being inline constexpr in a header, each constant is a
// compile-time value in every file that includes it, so it can serve as a case label. A new row
// after ShiftRecords needs a trailing backslash added to the ShiftRecords line, or the new row
// lies outside the macro.
TSY_RIGHT_CODES(TSY_RIGHT_CONSTANT)
#undef TSY_RIGHT_CONSTANT
} // namespace Right

// One row of AllRightCodes(), filled by aggregate initialisation in the order code, name, guards,
// which is the order of the {code, #name, guards} expansion in Rights.cpp. Swapping name and
// guards here would still compile and would silently exchange the two texts.
struct RightCodeInfo {
  // The number a window tests and the one written into the rights string between underscores, for
  // example 69 as "_69_". With the underscores, the text "_6_" does not occur inside "_16_", so
  // the text of one code never occurs inside another's.
  int code;
  // The constant's identifier as text, made by stringizing (#name), for example "Discount". It
  // points at a string literal, so it stays valid for the program's whole run.
  const char *name;
  // The third list argument, a description of what the right controls in the windows. Like name,
  // it is a literal with static storage.
  const char *guards;
};

// Every code above, in the order listed.
const std::vector<RightCodeInfo> &AllRightCodes();

// True when the logged-in operator holds the right. Without a login (an empty
// rights string in the session) nothing is granted.
bool HasQuanXian(int code);
