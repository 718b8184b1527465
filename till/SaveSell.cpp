#include "till/SaveSell.h"

#include "data/AmountCheck.h"
#include "data/Clock.h"
#include "data/Db.h"
#include "data/Journals.h"
#include "data/Languages.h"
#include "data/MoneyFormat.h"
#include "data/OperationError.h"
#include "data/Prompts.h"
#include "data/Session.h"
#include "data/ShopSettings.h"
#include "data/SyncFlag.h"
#include "devices/DeviceSteps.h"
#include "devices/PoleDisplay.h"
#include "devices/ReceiptPrinter.h"
#include "till/SaleNumbers.h"
#include "till/SaleReceipt.h"

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// Half a fen: below it two amounts at money precision are the same amount.
constexpr double kMoneyEpsilon = 0.005;

bool sameMoney(double a, double b) { return FormatMoney(a) == FormatMoney(b); }

// The sale's number: the one a hold gave it, while no stored sale has it;
// else a new one.
qint64 takeSellNum(Db &db, const TillSale &sale) {
  if (sale.sellNumOwned && sale.sellNum > 0 && !SellNumUsed(db, sale.sellNum)) {
    Query(db, "Update SellNum Set Num = max(Num, :Num)").bind(":Num", sale.sellNum).exec();
    return sale.sellNum;
  }
  return IncSellNum(db);
}

// The operator's lines, each with an amount and a quantity the sale can be
// paid by: a line whose amount is no number (inf in a broken row) would
// round to a due of 0 and give the goods away, and one of more pieces than
// a goods item holds (a line the till never let grow so far) would take the
// stock below anything the goods windows can show or mend.
QList<SaleLine> payableLines(Db &db) {
  const QList<SaleLine> lines = LoadSellLines(db);
  for (const SaleLine &line : lines)
    if (!CheckedAmount(line.jinE, kMoneyRange) || !CheckedAmount(line.shuLiang, kGoodsQuantityRange))
      throw Refusal(kLineComputeError, {}, TiShi_IconError);
  return lines;
}

void lowerStock(Db &db, const QList<SaleLine> &lines) {
  Query update(db, "Update WuPin Set " + kResyncFlag +
                       ", ShuLiang = ShuLiang - :ChuHuo where WuPinNum = :WuPinNum");
  for (const SaleLine &line : lines)
    update.bind(":ChuHuo", RoundMoney(line.shuLiang)).bind(":WuPinNum", line.wuPinNum).exec();
}

void storeSellRows(Db &db, qint64 sellNum, const QDateTime &sellDt, const QString &method,
                   qsizetype expected) {
  Query insert(db,
               "Insert Into Sell (KeHu, KeHuID, Pwd, SellNum, WuPin, WuPinNum, ShuLiang, JinE, BeiZhu, "
               "Seller, GeZi, YuanDanJia, ZheKou, HuiYuanKaHao, ChengBenJia, Flag, SellDt, ZhiFuShouDuan, "
               "ZengSongFlag, HostID, UserID) "
               "Select KeHu, KeHuID, Pwd, :SellNum, WuPin, WuPinNum, ShuLiang, JinE, BeiZhu, Seller, GeZi, "
               "YuanDanJia, ZheKou, HuiYuanKaHao, ChengBenJia, 0, :SellDt, :ZhiFuShouDuan, ZengSongFlag, "
               "HostID, UserID from SellTemp where UID = :UID order by ID");
  const int stored = insert.bind(":SellNum", sellNum)
                         .bind(":SellDt", sellDt)
                         .bind(":ZhiFuShouDuan", method)
                         .bind(":UID", CurOperatorId())
                         .exec();
  if (stored != expected)
    throw DbError(DbError::Kind::Sql, 0, "the sale lines changed while the sale was stored");
}

void addPoints(Db &db, const SaleMember &member, double points) {
  Query update(db, "Update HuiYuan Set " + kResyncFlag +
                       ", JiFen = JiFen + :JiFen where State = 0 and CID = :CID");
  update.bind(":JiFen", points).bind(":CID", member.card.trimmed()).exec();
}

// Stored value pays only from one active member whose balance is an amount
// and covers it. A balance that is none (inf from a workbook, 1e308) would
// pay any sale and never run out.
void takeStoredValue(Db &db, const SaleMember &member, double amount) {
  Query find(db, "Select ID, ChuZhi from HuiYuan where State = 0 and CID = :CID limit 2");
  find.bind(":CID", member.card.trimmed());
  if (!member.present() || !find.next())
    throw Refusal(kChuZhiBuZu, {}, TiShi_IconError);
  const qint64 id = find.value(0).toLongLong();
  const double balance = find.value(1).toDouble();
  if (find.next())
    throw Refusal(kChuZhiBuZu, {}, TiShi_IconError);
  if (!CheckedAmount(balance, kMoneyRange))
    throw Refusal(kChuZhiWrong, {}, TiShi_IconError);
  if (balance + kMoneyEpsilon < amount)
    throw Refusal(kChuZhiBuZu, {}, TiShi_IconError);
  Query update(db, "Update HuiYuan Set " + kResyncFlag + ", ChuZhi = :ChuZhi where ID = :ID");
  update.bind(":ChuZhi", RoundMoney(balance - amount)).bind(":ID", id).exec();
}

void bookTakings(Db &db, const SellDue &due, const SellPayment &payment, const QDateTime &when,
                 const QString &remark) {
  if (payment.code == kZhiFuChuZhiKa || payment.code == kZhiFuXiaoFeiJuan)
    return;
  const int flag = payment.code == kZhiFuXianJin ? 0 : 1;
  AddZhangWu(db, XiaoShouKuanName(payment.method()), due.totalBeforeRoundOff, when, remark, kShouRu, flag);
  // The cut-off part leaves the cash drawer's count whatever paid the rest.
  if (due.roundOff > 0)
    AddZhangWu(db, kSheLingName, due.roundOff, when, remark, kZhiChu, 0);
}

// The sale's receipt, XiaoPiaoShuLiang copies. Receipt lines that cannot be
// made throw "文本打印出错!" in the shop's language.
void printSellReceipt(Db &db, const SavedSell &saved) {
  QStringList lines;
  try {
    lines = SellXiaoPiaoLines(db, saved, Now());
  } catch (const std::exception &e) {
    QString text = kTextPrintError;
    try {
      text = Lang(db, kTextPrintError);
    } catch (const std::exception &) {
      // The untranslated message still tells the operator.
    }
    throw OperationError(text,
                         QStringLiteral("sale receipt %1: ").arg(saved.sellNum).toStdString() + e.what());
  }
  PrintXiaoPiaoCopies(lines, qMax(1, CurrentSettings()->XiaoPiaoShuLiang));
}

} // namespace

QString XiaoShouKuanName(const QString &method) {
  return QStringLiteral("销售款(") + method + QStringLiteral(")");
}

QString SellNumRemark(qint64 sellNum) { return QStringLiteral("销售编号：") + QString::number(sellNum); }

QString SellPayment::method() const { return kZhiFuShouDuan.value(code); }

SellDue DueOf(double total, bool ziDongSheLing, const SaleMember &member) {
  SellDue due;
  due.totalBeforeRoundOff = RoundMoney(total);
  due.total = ziDongSheLing ? RoundMoney(std::trunc(due.totalBeforeRoundOff)) : due.totalBeforeRoundOff;
  due.roundOff = RoundMoney(due.totalBeforeRoundOff - due.total);
  due.points = SalePoints(due.totalBeforeRoundOff, member);
  return due;
}

SellDue PrepareCheckout(Db &db, const TillSale &sale) {
  return DueOf(SumSellLines(payableLines(db), sale.member).total, CurrentSettings()->ZiDongSheLing,
               sale.member);
}

QString CheckJieZhang(int code, double memberBalance, double due, const QString &paidText) {
  if (code == kZhiFuChuZhiKa && !CheckedAmount(memberBalance, kMoneyRange))
    return kChuZhiWrong;
  if (code == kZhiFuChuZhiKa && memberBalance + kMoneyEpsilon < due)
    return kChuZhiBuZu;
  if (paidText.trimmed().isEmpty())
    return kQingShuRuFuKuan;
  // "inf" or 1e400 would pay any due and give no change.
  const std::optional<double> paid = CheckedAmount(paidText, kSignedMoneyRange);
  if (!paid)
    return kNotANumber;
  if (ChangeOf(*paid, due) < 0)
    return kFuKuanBuZu;
  return {};
}

double ChangeOf(double paid, double due) { return RoundMoney(paid - due); }

SavedSell SaveSell(Db &db, const TillSale &sale, const SellDue &due, const SellPayment &payment) {
  if (payment.code < 0 || payment.code >= kZhiFuShouDuan.size())
    throw std::invalid_argument("unknown payment code");

  Transaction transaction(db);
  SavedSell saved;
  saved.lines = payableLines(db);
  if (saved.lines.isEmpty())
    throw Refusal(kQingSaoMiao, {}, TiShi_IconError);
  // The customer paid what the dialog showed; lines changed since then
  // would book a different sale than the one paid for.
  saved.due =
      DueOf(SumSellLines(saved.lines, sale.member).total, CurrentSettings()->ZiDongSheLing, sale.member);
  if (!sameMoney(saved.due.total, due.total) ||
      !sameMoney(saved.due.totalBeforeRoundOff, due.totalBeforeRoundOff))
    throw std::logic_error("the amount due is not the one of the sale lines");
  if (payment.code == kZhiFuChuZhiKa)
    takeStoredValue(db, sale.member, saved.due.total);

  saved.sellNum = takeSellNum(db, sale);
  saved.sellDt = Now();
  saved.payment = payment;
  saved.member = sale.member;
  saved.operatorName = CurrentSession().userName;
  const QString remark = SellNumRemark(saved.sellNum);

  lowerStock(db, saved.lines);
  storeSellRows(db, saved.sellNum, saved.sellDt, payment.method(), saved.lines.size());
  if (sale.member.present())
    addPoints(db, sale.member, saved.due.points);
  bookTakings(db, saved.due, payment, saved.sellDt, remark);
  ClearSellTemp(db);
  transaction.commit();

  for (SaleLine &line : saved.lines)
    line.sellNum = saved.sellNum;
  return saved;
}

void AfterSaveSell(Db &db, const SavedSell &saved) {
  // The receipt follows the display even when the display failed.
  DeviceSteps steps;
  if (CurrentSettings()->UseKeXian)
    steps.run([&] { ShowKeXian(QLatin1Char('4'), FormatMoney(saved.payment.change)); });
  if (CurrentSettings()->PrintOnSell)
    steps.run([&] { printSellReceipt(db, saved); });
  steps.finish();
}
