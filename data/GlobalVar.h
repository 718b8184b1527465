#pragma once
// Process-wide globals: the program folder, the settings that many windows
// read (filled by LoadGlobalConfig), the runtime settings applied at login and
// the login globals. Windows read them; only their owners write them.

#include <QString>
#include <QtGlobal>

// ---- program folder and files (the data module sets them)
inline QString AppPath;        // the program folder, with a trailing '/'
inline QString DBFileName;     // AppPath + "data/TSYData.mdb"
inline QString LocalConnStr;   // the database file the local connection uses

// ---- the application's title, set at start-up: the caption of the few boxes
// that speak for the program as a whole. Never appended to window titles.
inline QString ApplicationTitle;

// ---- runtime settings (ApplyRuntimeConfig, at login)
inline int LanguageIndex = 0;  // 0 Simplified Chinese, 1 Traditional, 2 English
inline QString MoneyFormat = QStringLiteral("0.#");
inline QString MoneyDisplayFormat;
inline QString NetDBID, NetDBPwd, NetDBName, NetDBIP;

// ---- settings copied from Config by LoadGlobalConfig
inline bool QueryOnChange = false;
inline bool PosFullScreen = false;
inline bool PosKeySound = false;
inline bool UseKeXian = false;
inline int JinZhi = 0;
inline bool ZiDongSheLing = false;
inline bool PrintOnSell = false;
inline bool PrintOnTuiHuo = false;
inline bool PrintOnZuGeZi = false;
inline QString PiaoTitle;
inline QString PiaoWei;
inline int XiaoPiaoShuLiang = 0;
inline QString XiaoPiaoPrinterName;
inline QString PosTopTxt;
inline qint64 GridTitleFontColor = 0;
inline bool AutoRunOn = false;
inline QString TiQianDays;
inline QString MainTitle;
inline QString MoRenDaoGou;
inline QString SmtpHost;
inline QString MyEmail;
inline QString MailName;
inline QString MailPwd;  // plain; the store keeps it protected
inline int BianMaMode = 0;
inline int TiaoMaMuBanIndex = 0;
inline int PrintLeiXing = 0;
inline QString TiaoMaPrinterName;
inline QString BaoBiaoPrinterName;
inline QString XiaoPiaoPIC;
inline QString XiaoPiaoPianYi;
inline int JingDu = 0;
inline int HuiYuanYouHui = 0;
inline QString QueryPage;
inline QString KeXianPort;
inline bool SyncHuiYuanOn = false;
inline bool SyncChongZhiJiLuOn = false;
inline bool SyncJieSuanXSKOn = false;
inline bool SyncRiZhiOn = false;
inline bool SyncShangHuoCheHuoOn = false;
inline bool SyncZhangWuOn = false;
inline QString BGPIC;
inline QString GuanLiFeiPerDay;
inline double JiFenRate = 0;
inline bool UseNetQuery = false;
inline bool UseDuLiDB = false;
inline bool ShowKuCun0 = false;
inline QString DanJia1Name, DanJia2Name, DanJia3Name, DanJia4Name;

inline bool SaveLastUID = false;  // from the program INI
inline QString CurHostID;         // "LocalHost"

// ---- login globals (the login sets them)
inline QString CurUserID;       // Users.ID as text
// The operator's Users.ID as the work tables and records store it.
inline qint64 CurOperatorId() { return CurUserID.toLongLong(); }
inline QString CurUserName;     // login name
inline QString CurUserUID;      // login name, as the journals write it
inline QString CurUserPwdHash;
inline QString CurQuanXian;     // rights string
inline QString UserIniName;     // the operator's layout INI file
inline QString LoginTime;

// ---- online account (the main window and the online-account log-in set them)
inline QString DianPuBianHao;
inline QString DianPuQueryPwd;
inline QString DianPuName;
inline int DianPuListID = 0;

// Background of list rows that need attention (orange, BGR 004080FF).
inline constexpr unsigned WarnColorBgr = 0x004080FF;
