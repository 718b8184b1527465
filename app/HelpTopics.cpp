/*
 * Finds the help topic of the window the operator is working in. kHelpPlaces maps window class
 * names to help pages. HelpTopicOf walks up from a widget's class through its base classes until
 * one is listed, and gives "page#ClassName". WindowInUse filters every event of the application
 * and keeps up to eight windows recently clicked or typed in, newest first. topic() prefers the
 * active dialog, then that list, then the current MDI list window.
 */
#include "app/HelpTopics.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QWidget>

namespace {

// One row of the table: a class name as the meta-object reports it, and the page under Help that
// describes that class.
struct HelpPlace {
  const char *className;
  const char *page;
};

// One row per window; the anchor on the page is the class name. Grouped as
// the pages are.
constexpr HelpPlace kHelpPlaces[] = {
    // the start, the main window and what every window shares
    {"TForm_Main", "index.html"},
    {"TForm_Login", "index.html"},
    {"TForm_Ceng", "index.html"},
    {"TForm_TiShi", "index.html"},
    {"TForm_ShowInfo", "index.html"},
    {"TForm_GridConfig", "index.html"},
    {"TForm_Config", "index.html"},
    {"TForm_LanguagesConfig", "index.html"},
    {"TForm_TiXing", "index.html"},
    {"TForm_UpgradeMessage", "index.html"},
    {"TForm_UpgradeWizard", "index.html"},
    {"TForm_UserManager", "index.html"},
    {"TForm_ChangePwd", "index.html"},
    {"TForm_RiZhi", "index.html"},
    {"TForm_About", "index.html"},
    // the till
    {"TForm_Pos", "till.html"},
    {"TForm_JieZhang", "till.html"},
    {"TForm_GuaZhangList", "till.html"},
    {"TForm_SelectShangPin", "till.html"},
    {"TForm_HuiYuanInfo", "till.html"},
    {"TForm_SellRecord", "till.html"},
    {"TForm_TuiHuo", "till.html"},
    {"TForm_Help", "till.html"},
    {"TForm_PosConfig", "till.html"},
    // shifts
    {"TForm_BeiYongJin", "shift.html"},
    {"TForm_JiaoBan", "shift.html"},
    {"TForm_AddJiaoBanDetail", "shift.html"},
    {"TForm_JiaoBanJiLuQuery", "shift.html"},
    // goods, prices and labels
    {"TForm_WuPinEdit", "goods.html"},
    {"TForm_GeZhuWuPin", "goods.html"},
    {"TForm_PiLiangDaZhe", "goods.html"},
    {"TForm_CuXiaoZheKou", "goods.html"},
    {"TForm_DaZhe", "goods.html"},
    {"TForm_JiaGeManager", "goods.html"},
    {"TForm_DaYinTiaoMa", "goods.html"},
    {"TForm_DesignTiaoMa", "goods.html"},
    // stock
    {"TForm_EditWuPinCount", "stock.html"},
    {"TForm_PiLiangShangHuo", "stock.html"},
    {"TForm_ShangHuoCheHuo", "stock.html"},
    {"TForm_ImportData", "stock.html"},
    {"TForm_NetDataManager", "stock.html"},
    {"TForm_PanDian", "stock.html"},
    {"TForm_PanDianQuery", "stock.html"},
    {"TForm_WuPinPanDian", "stock.html"},
    // cubbies and leases
    {"TForm_BaseInfo", "leases.html"},
    {"TForm_GeZiEdit", "leases.html"},
    {"TForm_GeZiView", "leases.html"},
    {"TForm_DaoQiTiXing", "leases.html"},
    {"TForm_ZuJinTongJi", "leases.html"},
    {"TForm_FuZhiGeZi", "leases.html"},
    {"TForm_AddZuJin", "leases.html"},
    {"TForm_ZuGeZi", "leases.html"},
    {"TForm_XuZu", "leases.html"},
    {"TForm_ChangeZuQi", "leases.html"},
    {"TForm_ChangeBox", "leases.html"},
    {"TForm_TuiGeZi", "leases.html"},
    {"TForm_WuPinChangeBox", "leases.html"},
    // owners
    {"TForm_KeHuEdit", "owners.html"},
    {"TForm_SelectGeZhu", "owners.html"},
    {"TForm_KeHuManager", "owners.html"},
    // settling with owners, and the books
    {"TForm_XiaoShouKuan", "settlement.html"},
    {"TForm_JieSuanQuery", "settlement.html"},
    {"TForm_ZhangWuManager", "settlement.html"},
    {"TForm_ZhangWuEdit", "settlement.html"},
    // sales records
    {"TForm_SellManager", "sales.html"},
    {"TForm_DaoGouXiaoShouTongJi", "sales.html"},
    {"TForm_TuiHuoList", "sales.html"},
    // members
    {"TForm_HuiYuanManager", "members.html"},
    {"TForm_FaXinKa", "members.html"},
    {"TForm_FenLei", "members.html"},
    {"TForm_HuiYuanFenLeiEdit", "members.html"},
    {"TForm_ChongZhi", "members.html"},
    {"TForm_ChongZhiRecord", "members.html"},
    {"TForm_JiFenDuiHuan", "members.html"},
    // messages
    {"TForm_SendMsg", "messages.html"},
    {"TForm_SendEmail", "messages.html"},
    {"TForm_FaSongFuJian", "messages.html"},
    {"TForm_QQList", "messages.html"},
    {"TForm_P2PEmail", "messages.html"},
    // data upkeep, imports and exports
    {"TForm_ImportProgress", "data.html"},
    // the online query
    {"TForm_NetTest", "online.html"},
    {"TForm_TiJiaoShenQing", "online.html"},
    {"TForm_NetLogin", "online.html"},
    {"TForm_DianNeiGongGao", "online.html"},
    {"TForm_ReSyncBeginDt", "online.html"},
};

// Enough to find the operator's window again after a message box, a file
// dialog or a print preview that he worked in after it.
constexpr int kRecentWindows = 8;

// Only deliberate input counts as use; focus changes, moves and repaints leave the remembered
// windows as they are.
bool isPressOrKey(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::KeyPress;
}

} // namespace

QString HelpPageOfClass(const QString &className) {
  // Linear search where the first row with that name wins; an unlisted name gives an empty page.
  for (const HelpPlace &place : kHelpPlaces)
    if (className == QLatin1String(place.className))
      return QString::fromLatin1(place.page);
  return {};
}

QString HelpTopicOf(const QWidget *window) {
  if (!window)
    return {};
  // Walking up the base classes lets a window derived from a listed class use that class's row.
  // The anchor is the class whose row matched. For a TForm_Pos window the topic is
  // "till.html#TForm_Pos".
  for (const QMetaObject *meta = window->metaObject(); meta; meta = meta->superClass()) {
    const QString className = QString::fromLatin1(meta->className());
    const QString page = HelpPageOfClass(className);
    if (!page.isEmpty())
      return page + QLatin1Char('#') + className;
  }
  return {};
}

// The listed class names, in table order.
QStringList HelpTopicClasses() {
  QStringList classes;
  for (const HelpPlace &place : kHelpPlaces)
    classes << QString::fromLatin1(place.className);
  return classes;
}

WindowInUse::WindowInUse(QWidget *mainWindow, QMdiArea *listWindows)
    : QObject(mainWindow), main_(mainWindow), listWindows_(listWindows) {
  // The filter sees events for every object of the application before they are delivered; the
  // destructor removes it again.
  qApp->installEventFilter(this);
}

WindowInUse::~WindowInUse() { qApp->removeEventFilter(this); }

// The event is always passed on unchanged, so tracking never swallows input.
bool WindowInUse::eventFilter(QObject *watched, QEvent *event) {
  if (isPressOrKey(event->type()) && watched->isWidgetType()) {
    auto *widget = static_cast<QWidget *>(watched);
    // What gets remembered is the top-level window of the widget, not the widget itself.
    QWidget *window = widget->window();
    const Qt::WindowType type = window->windowType();
    if (type == Qt::Popup || type == Qt::ToolTip) {
      // a menu or a drop-down list: the window under it is still the one
    } else if (window != main_) {
      // Any other top-level window, such as a dialog, is remembered.
      note(window);
    } else if (listWindows_ && listWindows_->isAncestorOf(widget)) {
      // Inside the main window only its list windows are work; its menus,
      // tool bar and navigation bar are how the help is asked for.
      note(window);
    }
  }
  return QObject::eventFilter(watched, event);
}

void WindowInUse::note(QWidget *window) {
  // A repeat of the newest window changes nothing. Otherwise the window moves to the front,
  // entries whose window was destroyed are dropped, and the list is cut to kRecentWindows. With A,
  // B, C remembered, noting B gives B, A, C.
  if (!recent_.isEmpty() && recent_.first() == window)
    return;
  recent_.removeAll(QPointer<QWidget>(window));
  recent_.removeAll(QPointer<QWidget>());
  recent_.prepend(window);
  while (recent_.size() > kRecentWindows)
    recent_.removeLast();
}

// Empty when there is no MDI area, no current list window, or its widget's class is not listed.
QString WindowInUse::listWindowTopic() const {
  if (!listWindows_)
    return {};
  QMdiSubWindow *current = listWindows_->currentSubWindow();
  return current ? HelpTopicOf(current->widget()) : QString();
}

QString WindowInUse::topic() const {
  // An active dialog with a topic wins even before it has been clicked. The main window never
  // answers here, because its list windows decide for it.
  QWidget *active = QApplication::activeWindow();
  if (active && active != main_) {
    const QString topic = HelpTopicOf(active);
    if (!topic.isEmpty())
      return topic;
  }
  // Hidden or destroyed windows are skipped, so a closed message box gives way to the window
  // worked in before it. Reaching the main window means a list window was used last, so the
  // current list window decides. A remembered window without a topic is passed over.
  for (const QPointer<QWidget> &window : recent_) {
    if (!window || !window->isVisible())
      continue;
    if (window == main_)
      return listWindowTopic();
    const QString topic = HelpTopicOf(window);
    if (!topic.isEmpty())
      return topic;
  }
  // With nothing usable remembered, the current list window decides; an empty topic leaves the
  // help at its index.
  return listWindowTopic();
}
