// The main window's commands of messages to owners and members: text
// messages to owners ("格主短信") and members ("会员短信"), the mass e-mail
// ("邮件群发"), the workbooks to owners ("附件群发") and the QQ contact list
// ("联系格主").
#include "app/Form_Main.h"
#include "members/SmsRecipients.h"
#include "ui/members/Form_FaSongFuJian.h"
#include "ui/members/Form_QQList.h"
#include "ui/members/Form_SendEmail.h"
#include "ui/members/Form_SendMsg.h"

void TForm_Main::wireMessagingCommands() {
  connectCommand("RzGroup_Tools_0", [this] { TForm_SendMsg::Execute(SmsList_GeZhu, {}, {}, this); });
  connectCommand("RzGroup_Tools_1", [this] { TForm_SendMsg::Execute(SmsList_HuiYuan, {}, {}, this); });
  connectCommand("N_SendEmail", [this] { TForm_SendEmail::Execute(this); });
  connectCommand("RzGroup_Tools_3", [this] { TForm_FaSongFuJian::Execute(this); });
  connectCommand("RzGroup_Tools_4", [this] { TForm_QQList::Open(this); });
}
