#pragma once
// The keys of the settings table (Config) and of the program INI that the
// program reads and writes by name, each spelled once: the stored text of the
// key, the type it is read as and the default a missing key is inserted with.
// The stored texts never change: files and databases of every shop rely on
// them. A key whose default depends on the reader names only its text.
//
//   GetConfigBool(db, SettingKey::PrintOnSell.name, SettingKey::PrintOnSell.defaultValue);
//   SetConfigStr(db, SettingKey::Ip.name, address);

namespace SettingKey {

struct Bool {
  const char *name;
  bool defaultValue;
};
struct Int {
  const char *name;
  int defaultValue;
};
struct Float {
  const char *name;
  double defaultValue;
};
// A text; its default as UTF-8.
struct Text {
  const char *name;
  const char *defaultValue;
};
// A key read with a default of the reader's own.
struct Name {
  const char *name;
};

// ---- read by LoadGlobalConfig into the settings snapshot
inline constexpr Bool QueryOnChange{"Form_PosConfig_CheckBox_QueryOnChange", true};
inline constexpr Bool PosFullScreen{"Form_PosConfig_CheckBox_QuanPingPos", false};
inline constexpr Bool PosKeySound{"Form_PosConfig_CheckBox_AnJianShengYin", false};
inline constexpr Bool UseKeXian{"Form_Config_CheckBox_KeXian", false};
inline constexpr Int JinZhi{"Form_Config_LabeledEdit_JinZhi", 2};
inline constexpr Bool ZiDongSheLing{"CheckBox_ZiDongSheLing", false};
inline constexpr Bool PrintOnSell{"CheckBox_PrintOnSell", false};
inline constexpr Bool PrintOnTuiHuo{"CheckBox_PrintOnTuiHuo", false};
inline constexpr Bool PrintOnZuGeZi{"CheckBox_PrintOnZuGeZi", false};
inline constexpr Text PiaoTitle{"LabeledEdit_PiaoTitle", ""};
inline constexpr Text PiaoWei{"LabeledEdit_PiaoWei", ""};
inline constexpr Int XiaoPiaoShuLiang{"LabeledEdit_XiaoPiaoShuLiang", 1};
inline constexpr Text XiaoPiaoPrinterName{"ComboBox_XiaoPiaoPrinterName", ""};
inline constexpr Text PosTopTxt{"Form_PosConfig_LabeledEdit_PosTopTxt", "OrvaneTessaly收银系统"};
// A colour as BGR, stored as a whole number.
inline constexpr Text GridTitleFontColor{"ColorBox_GridTitleFontColor", "0"};
inline constexpr Bool AutoRun{"AutoRun", false};
inline constexpr Text TiQianDays{"TiQian", "3"};
inline constexpr Text MainTitle{"LabeledEdit_Title", "OrvaneTessaly经营管理系统"};
inline constexpr Text MoRenDaoGou{"LabeledEdit_MoRenDaoGou", "无人导购"};
inline constexpr Text SmtpHost{"LabeledEdit_SMTP", ""};
inline constexpr Text MyEmail{"LabeledEdit_MyEmail", ""};
inline constexpr Text MailName{"LabeledEdit_MailName", ""};
// Stored protected with the installation's key.
inline constexpr Text MailPwd{"LabeledEdit_MailPwd", ""};
inline constexpr Int BianMaMode{"ComboBox_BianMa", 0};
inline constexpr Int TiaoMaMuBanIndex{"ComboBox_TiaoMaMuBanIndex", 0};
inline constexpr Int PrintLeiXing{"ComboBox_PrintLeiXing", 0};
inline constexpr Text TiaoMaPrinterName{"ComboBox_TiaoMaPrinterName", ""};
inline constexpr Text BaoBiaoPrinterName{"ComboBox_BaoBiaoPrinterName", ""};
inline constexpr Text XiaoPiaoPIC{"LabeledEdit_XiaoPiaoPIC", ""};
inline constexpr Text XiaoPiaoPianYi{"LabeledEdit_XiaoPiaoPianYi", "50"};
inline constexpr Int JingDu{"ComboBox_JingDu", 0};
inline constexpr Int HuiYuanYouHui{"ComboBox_HuiYuanYouHui", 0};
inline constexpr Text QueryPage{"Form_Config_LabeledEdit_QueryPage", ""};
inline constexpr Text KeXianPort{"Form_Config_LabeledEdit_KeXianPort", "COM1"};
inline constexpr Bool SyncHuiYuan{"CheckBox_SyncHuiYuan", true};
inline constexpr Bool SyncChongZhiJiLu{"CheckBox_SyncChongZhiJiLu", true};
inline constexpr Bool SyncJieSuanXSK{"CheckBox_SyncJieSuanXSK", true};
inline constexpr Bool SyncRiZhi{"CheckBox_SyncRiZhi", true};
inline constexpr Bool SyncShangHuoCheHuo{"CheckBox_SyncShangHuoCheHuo", true};
inline constexpr Bool SyncZhangWu{"CheckBox_SyncZhangWu", true};
inline constexpr Text BGPIC{"BGPIC", ""};
inline constexpr Text GuanLiFeiPerDay{"LabeledEdit_GuanLiFei", "0"};
inline constexpr Float JiFenRate{"LabeledEdit_JiFen", 1};
inline constexpr Bool UseNetQuery{"CheckBox_UseNetQuery", false};
inline constexpr Bool UseDuLiDB{"CheckBox_DuLiDB", false};
inline constexpr Bool ShowKuCun0{"CheckBox_ShowKuCun0", false};
inline constexpr Text DanJia1Name{"LabeledEdit_DanJia1Name", "初级会员价"};
inline constexpr Text DanJia2Name{"LabeledEdit_DanJia2Name", "高级会员价"};
inline constexpr Text DanJia3Name{"LabeledEdit_DanJia3Name", "黄金会员价"};
inline constexpr Text DanJia4Name{"LabeledEdit_DanJia4Name", "白金会员价"};

// ---- the own query server ("网络设置"); the address defaults to the public one
inline constexpr Name Ip{"IP"};
inline constexpr Text NetDBName{"LabeledEdit_DBName", ""};
inline constexpr Text NetDBID{"LabeledEdit_DBID", ""};
inline constexpr Text NetDBPwd{"LabeledEdit_DBPwd", ""};

// ---- kept by single windows and routines
inline constexpr Int Languages{"ComboBox_Languages", 0};
inline constexpr Int Skins{"Skins", 0};
inline constexpr Bool ShowNavigation{"ToolButton_Show", true};
inline constexpr Text DianPuID{"DianPuID", ""};
inline constexpr Text BackDBPath{"BackDBPath", ""};
inline constexpr Text BackDt{"BackDt", ""};
inline constexpr Bool HasClearTestData{"HasClearTestData", false};
// The day of the last compaction, as a display date; today when missing.
inline constexpr Name CompactAccessDt{"CampactAccessDt"};
// The discount of member price n (1..4): DanJiaZheKou.arg(n).
inline constexpr Float DanJiaZheKou{"LabeledEdit_DanJia%1ZheKou", 10};

// ---- the program INI (section Config)
inline constexpr Bool IniSaveLastUID{"Config/SaveLastUID", true};
inline constexpr Name IniLastUID{"Config/LastUID"};
inline constexpr Bool IniHasLogin{"Config/HasLogin", false};
inline constexpr Name IniPublicDBIP{"Config/PublicDBIP"};
inline constexpr Name IniPublicDBID{"Config/PublicDBID"};
inline constexpr Name IniPublicDBPwd{"Config/PublicDBPwd"};
inline constexpr Name IniLocalDBPassword{"Config/LocalDBPassword"};
inline constexpr Name IniHomePage{"Config/HomePage"};

} // namespace SettingKey
