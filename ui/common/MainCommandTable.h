#pragma once
// The main window's commands by the names of its menu items, tool buttons
// and navigation items ("N_KuaiSuShangHuo", "ToolButton_Pos",
// "RzGroup_Common_4"). The windows folder of each subsystem registers the
// commands that open its windows (ui/goods/GoodsCommands.h, ...); the main
// window builds its menus, tool bar and navigation bar in its own order,
// with its captions and the operator's rights, and wires each item to the
// command of its name. An item without a command stays disabled.
//
//   void RegisterGoodsCommands(MainCommandTable &table) {
//     table.add("N_PanDian", [](const CommandPlace &at) {
//       TForm_PanDian stockTake(at.window);
//       stockTake.exec();
//     });
//   }

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QMdiArea;
class QWidget;

// Where a command runs: the main window, the parent of the dialogs it
// opens, and the main window's area of list windows.
struct CommandPlace {
  QWidget *window = nullptr;
  QMdiArea *listWindows = nullptr;
};

using MainCommand = std::function<void(const CommandPlace &)>;

class MainCommandTable {
public:
  // A name registered twice is a fault of the program: the first command
  // stays and the second is refused (false).
  bool add(const QString &name, MainCommand command);

  // Nullptr for a name nobody registered.
  const MainCommand *find(const QString &name) const;
  // In the order of registration.
  QStringList names() const;

private:
  std::vector<std::pair<QString, MainCommand>> commands_;
};
