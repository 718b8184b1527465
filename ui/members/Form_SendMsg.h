#pragma once
// "短信群发": one text message to many owners (mode 0), members (mode 1) or
// today's birthday members (mode 2) through the gateway on the web, and the
// account's balance. The operator types the gateway account each time; it
// is never stored. While a message goes out the send, clear and balance
// buttons rest, so one click cannot send (and charge) twice.
//
//   TForm_SendMsg::Execute(SmsList_GeZhu, QStringLiteral("尊敬的格主…"), QStringLiteral(",12,40,"), this);

#include "members/SmsGatewayRequest.h"
#include "ui/common/Form_DialogTemplate.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class PersonInfoBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class SmsGatewayClient;

// The answer box when the gateway gave no answer: it could not be reached
// (nothing went out), or the answer to a message or to the balance query
// was lost or garbled. A message is never sent again on its own.
inline const QString kSmsNotSent = QStringLiteral("无法连接短信网关，请检查网络。");
inline const QString kSmsNotConfirmed = QStringLiteral(
    "短信网关没有确认收到（回答丢失或无法识别），短信可能已经发出：请先查询帐户余额，不要马上重发。");
inline const QString kSmsBalanceNotAnswered = QStringLiteral("短信网关没有正常回答，请稍后再试。");
// After the last batch's answer, when earlier batches got none: %1 of them.
inline const QString kSmsBatchesNotConfirmed = QStringLiteral(
    "另有%"
    "1批短信没有得到短信网关的确认（回答丢失或无法识别），可能已经发出：请先查询帐户余额，不要马上重发。");

class TForm_SendMsg : public TForm_DialogTemplate {
  Q_OBJECT
public:
  explicit TForm_SendMsg(QWidget *parent = nullptr);

  // Set by the opener before the window is shown.
  int ListMode = 0;     // SmsListMode
  QString DefaultMsg;   // a preset message
  QString XuanZhongIDs; // IDs ticked in advance: ",12,40,"

  // Shows the window modally with the fields set.
  static void Execute(int listMode, const QString &defaultMsg = {}, const QString &xuanZhongIDs = {},
                      QWidget *parent = nullptr);

  void LoadRenYuanList(int mode);
  void ShowRenYuanInfo(qint64 id);
  // The batches of the ticked recipients' numbers, as they go out.
  QStringList checkedBatches() const;

  QTreeWidget *tree() const { return RzCheckTree_GeZhuList; }
  QPlainTextEdit *message() const { return Memo_Msg; }
  QLabel *counter() const { return Label_Count; }
  QLineEdit *account() const { return LabeledEdit_ZhangHao; }
  QLineEdit *password() const { return LabeledEdit_Pwd; }
  QLineEdit *monitorNumbers() const { return LabeledEdit_Test; }
  PersonInfoBox *person() const { return Box_Person; }
  QLabel *answerPanel() const { return StatusPanel_Answer; }
  QPlainTextEdit *answerBox() const { return WebBrowser1; }
  QPushButton *sendButton() const { return BitBtn_Send; }
  QPushButton *clearButton() const { return BitBtn_Clear; }
  QPushButton *balanceButton() const { return BitBtn_YuE; }
  SmsGatewayClient *gateway() const { return gateway_; }

public slots:
  void BitBtn_SendClick();
  void BitBtn_ClearClick();
  void BitBtn_YuEClick();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void buildLayout();
  void FormShow();
  void LoadGeZhuList();
  void LoadHuiYuanList();
  void LoadShengRiHuiYuanList();
  void SendToChecked();
  void showAnswer(const QString &panelText, const QString &pageText, SmsOutcome outcome);
  void setSending(bool busy);
  QTreeWidgetItem *addPerson(QTreeWidgetItem *parent, qint64 id, const QString &name, const QString &number);
  QString gatewayAddress();

  bool shown_ = false;
  bool sendingMessage_ = false; // the run under way sends a message (or asks for the balance)
  SmsOutcome lastOutcome_ = SmsOutcome::Answered;
  SmsGatewayClient *gateway_;

  QTreeWidget *RzCheckTree_GeZhuList;
  PersonInfoBox *Box_Person;
  QLineEdit *LabeledEdit_ZhangHao;
  QLineEdit *LabeledEdit_Pwd;
  QPushButton *BitBtn_YuE;
  QLabel *Label_Count;
  QPlainTextEdit *Memo_Msg;
  QPushButton *BitBtn_Send;
  QPushButton *BitBtn_Clear;
  QLineEdit *LabeledEdit_Test;
  QPlainTextEdit *WebBrowser1;
  QLabel *StatusPanel_Answer;
};
