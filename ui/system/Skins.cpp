/*
 * Builds one application style sheet per skin by filling a shared template with that skin's colour
 * set. It then appends a second copy of the template, filled with the current palette's colours
 * and with every selector narrowed to [keepLook="true"]. ApplySkin picks the colour set by index
 * from a fixed table whose order must match SkinNames and installs the combined sheet on the
 * QApplication. It also records the index in a file-level variable that CurrentSkin reads. An
 * index outside the table clears the application sheet instead.
 */
#include "ui/system/Skins.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

#include <array>
#include <utility>

namespace {

// The colours one skin is made of. A value is any style sheet brush.
struct SkinColours {
  // Each field fills the template placeholder of the same name, so a new field needs an entry in
  // fill's table and a value in every maker. Without a table entry, its @name@ stays in the sheet
  // as literal text.
  QString window, desk, text, disabledText;
  QString buttonText, buttonTop, buttonBottom, buttonBorder, hoverBorder, focusBorder, pressed;
  QString base, alternate, highlight, highlightText, grid, border;
  QString headerTop, headerBottom, headerText;
  QString bar, barText, menu, tip, tipText;
};

// Every selector carries @k@: empty in a skin, [keepLook="true"] in the
// block that gives kept widgets back their unskinned colours. The same shape
// with one more attribute always outranks the skin's rule.
const char *const Template = R"(
QMainWindow@k@, QDialog@k@, QMdiSubWindow@k@ { background: @window@; }
QMdiArea@k@ { background: @desk@; }
QLabel@k@, QCheckBox@k@, QRadioButton@k@, QGroupBox@k@ { color: @text@; }
QLabel@k@:disabled, QCheckBox@k@:disabled, QRadioButton@k@:disabled, QGroupBox@k@:disabled { color: @disabledText@; }
QGroupBox@k@ { border: 1px solid @border@; border-radius: 4px; margin-top: 8px; padding-top: 6px; }
QGroupBox@k@::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px; }
QPushButton@k@, QToolButton@k@ { color: @buttonText@; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @buttonTop@, stop:1 @buttonBottom@); border: 1px solid @buttonBorder@; border-radius: 3px; padding: 3px 8px; }
QToolButton@k@ { padding: 2px 4px; }
QToolBar QToolButton@k@ { background: transparent; border-color: transparent; }
QToolButton@k@[popupMode="1"] { padding-right: 16px; }
QToolButton@k@::menu-button { background: transparent; border: none; border-left: 1px solid @buttonBorder@; width: 14px; }
QPushButton@k@:hover, QToolButton@k@:hover { border-color: @hoverBorder@; }
QPushButton@k@:focus { border-color: @focusBorder@; }
QPushButton@k@:pressed, QToolButton@k@:pressed, QToolButton@k@:checked { background: @pressed@; }
QPushButton@k@:disabled, QToolButton@k@:disabled { color: @disabledText@; }
QLineEdit@k@, QTextEdit@k@, QPlainTextEdit@k@, QAbstractSpinBox@k@, QComboBox@k@ { color: @text@; background: @base@; border: 1px solid @border@; border-radius: 2px; padding: 1px 3px; selection-color: @highlightText@; selection-background-color: @highlight@; }
QLineEdit@k@:focus, QTextEdit@k@:focus, QPlainTextEdit@k@:focus, QAbstractSpinBox@k@:focus, QComboBox@k@:focus { border-color: @focusBorder@; }
QLineEdit@k@:disabled, QTextEdit@k@:disabled, QPlainTextEdit@k@:disabled, QAbstractSpinBox@k@:disabled, QComboBox@k@:disabled { color: @disabledText@; }
QLineEdit@k@[readOnly="true"] { background: @buttonBottom@; }
QAbstractItemView@k@ { color: @text@; background: @base@; alternate-background-color: @alternate@; selection-color: @highlightText@; selection-background-color: @highlight@; gridline-color: @grid@; border: 1px solid @border@; }
QComboBox@k@ QAbstractItemView { color: @text@; background: @base@; selection-color: @highlightText@; selection-background-color: @highlight@; border: 1px solid @border@; }
QAbstractItemView@k@ QHeaderView { background: @headerBottom@; border: none; }
QAbstractItemView@k@ QHeaderView::section { color: @headerText@; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @headerTop@, stop:1 @headerBottom@); border: none; border-right: 1px solid @grid@; border-bottom: 1px solid @border@; padding: 3px 4px; }
QTableView@k@ QTableCornerButton::section { background: @headerBottom@; border: none; }
QTabWidget@k@::pane { background: @window@; border: 1px solid @border@; }
QTabBar@k@::tab { color: @text@; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @headerTop@, stop:1 @headerBottom@); border: 1px solid @border@; border-bottom: none; border-top-left-radius: 3px; border-top-right-radius: 3px; padding: 4px 10px; margin-right: 1px; }
QTabBar@k@::tab:selected { background: @base@; }
QToolBox@k@::tab { color: @headerText@; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @headerTop@, stop:1 @headerBottom@); border: 1px solid @border@; border-radius: 3px; }
QToolBox@k@::tab:selected { color: @highlightText@; background: @highlight@; }
QMenuBar@k@ { color: @barText@; background: @bar@; }
QMenuBar@k@::item { background: transparent; padding: 3px 8px; }
QMenuBar@k@::item:selected { color: @highlightText@; background: @highlight@; }
QMenu@k@ { color: @text@; background: @menu@; border: 1px solid @border@; }
QMenu@k@::item { padding: 4px 20px 4px 24px; }
QMenu@k@::item:selected { color: @highlightText@; background: @highlight@; }
QMenu@k@::item:disabled { color: @disabledText@; }
QMenu@k@::separator { height: 1px; background: @border@; margin: 3px 6px; }
QToolBar@k@ { background: @bar@; border: none; spacing: 2px; padding: 2px; }
QStatusBar@k@ { color: @barText@; background: @bar@; }
QStatusBar@k@ QLabel { color: @barText@; }
QProgressBar@k@ { color: @text@; background: @base@; border: 1px solid @border@; border-radius: 2px; text-align: center; }
QProgressBar@k@::chunk { background: @highlight@; }
QScrollBar@k@:vertical { background: @alternate@; width: 14px; margin: 0; }
QScrollBar@k@:horizontal { background: @alternate@; height: 14px; margin: 0; }
QScrollBar@k@::handle:vertical { background: @buttonBottom@; border: 1px solid @buttonBorder@; border-radius: 3px; min-height: 24px; }
QScrollBar@k@::handle:horizontal { background: @buttonBottom@; border: 1px solid @buttonBorder@; border-radius: 3px; min-width: 24px; }
QScrollBar@k@::add-line, QScrollBar@k@::sub-line { width: 0; height: 0; }
QScrollBar@k@::add-page, QScrollBar@k@::sub-page { background: none; }
)";

// Only the pieces of the tool tip outside any window's reach: no @k@.
const char *const ToolTipTemplate =
    "QToolTip { color: @tipText@; background: @tip@; border: 1px solid @border@; }\n";

// Returns a copy of sheet with @k@ turned into selectorSuffix and each @name@ into the matching
// colour. Each placeholder is matched together with both of its @ signs, so @highlight@ cannot
// replace the front of @highlightText@, nor @tip@ that of @tipText@, whatever the table's order.
QString fill(QString sheet, const SkinColours &c, const QString &selectorSuffix) {
  // The table holds pointers into c, so it is valid only while c lives, which covers this call.
  const std::pair<const char *, const QString *> values[] = {
      {"window", &c.window},
      {"desk", &c.desk},
      {"text", &c.text},
      {"disabledText", &c.disabledText},
      {"buttonText", &c.buttonText},
      {"buttonTop", &c.buttonTop},
      {"buttonBottom", &c.buttonBottom},
      {"buttonBorder", &c.buttonBorder},
      {"hoverBorder", &c.hoverBorder},
      {"focusBorder", &c.focusBorder},
      {"pressed", &c.pressed},
      {"base", &c.base},
      {"alternate", &c.alternate},
      {"highlight", &c.highlight},
      {"highlightText", &c.highlightText},
      {"grid", &c.grid},
      {"border", &c.border},
      {"headerTop", &c.headerTop},
      {"headerBottom", &c.headerBottom},
      {"headerText", &c.headerText},
      {"bar", &c.bar},
      {"barText", &c.barText},
      {"menu", &c.menu},
      {"tip", &c.tip},
      {"tipText", &c.tipText},
  };
  // The suffix goes in before the colours. For example, QLabel@k@:disabled becomes QLabel:disabled
  // in a skin and QLabel[keepLook="true"]:disabled in the kept block.
  sheet.replace(QStringLiteral("@k@"), selectorSuffix);
  for (const auto &[name, value] : values)
    sheet.replace(QLatin1Char('@') + QLatin1String(name) + QLatin1Char('@'), *value);
  return sheet;
}

// 花纹: warm paper with soft diagonal waves, brown accents.
SkinColours patterned() {
  // Designated initializers must name the fields in SkinColours' declaration order or the code
  // does not compile. A field left out would be an empty string, written as an empty value
  // wherever its placeholder stands.
  return {
      .window = "qlineargradient(spread:repeat, x1:0, y1:0, x2:0.035, y2:0.05, stop:0 #f9f3e6, "
                "stop:0.5 #eee0c0, stop:1 #f9f3e6)",
      .desk = "qlineargradient(spread:repeat, x1:0, y1:0, x2:0.02, y2:0.03, stop:0 #e8d8b4, "
              "stop:0.5 #d8c294, stop:1 #e8d8b4)",
      .text = "#3b2a17",
      .disabledText = "#a08e72",
      .buttonText = "#3b2a17",
      .buttonTop = "#fffaf0",
      .buttonBottom = "#ead9b4",
      .buttonBorder = "#b08d57",
      .hoverBorder = "#c0682a",
      .focusBorder = "#8a5a24",
      .pressed = "#dcc596",
      .base = "#fffdf7",
      .alternate = "#f7eedb",
      .highlight = "#a0522d",
      .highlightText = "#ffffff",
      .grid = "#e2d3b2",
      .border = "#c2a774",
      .headerTop = "#f6ead0",
      .headerBottom = "#e4cfa2",
      .headerText = "#3b2a17",
      .bar = "#ecdcb8",
      .barText = "#3b2a17",
      .menu = "#fffaf0",
      .tip = "#fff6dc",
      .tipText = "#3b2a17",
  };
}

// 黑色: charcoal with light text and an amber accent.
SkinColours black() {
  return {
      .window = "#2b2b2d",
      .desk = "#1e1e20",
      .text = "#e4e4e4",
      .disabledText = "#7a7a7a",
      .buttonText = "#ececec",
      .buttonTop = "#4a4a4e",
      .buttonBottom = "#37373a",
      .buttonBorder = "#5c5c62",
      .hoverBorder = "#e0a030",
      .focusBorder = "#c88a1e",
      .pressed = "#2a2a2c",
      .base = "#232325",
      .alternate = "#2c2c2f",
      .highlight = "#b87818",
      .highlightText = "#ffffff",
      .grid = "#3a3a3e",
      .border = "#4c4c52",
      .headerTop = "#454549",
      .headerBottom = "#36363a",
      .headerText = "#f0f0f0",
      .bar = "#232325",
      .barText = "#d8d8d8",
      .menu = "#2f2f32",
      .tip = "#3a3a3e",
      .tipText = "#f0f0f0",
  };
}

// 蓝色: clear light blue with a deeper blue accent.
SkinColours blue() {
  // Only window is a gradient here; desk is a plain colour, so the MDI area's background stays
  // flat.
  return {
      .window = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f1f7fe, stop:1 #dde9f8)",
      .desk = "#c7daf1",
      .text = "#12304f",
      .disabledText = "#8aa0b8",
      .buttonText = "#12304f",
      .buttonTop = "#ffffff",
      .buttonBottom = "#cfe2f8",
      .buttonBorder = "#7fa6d4",
      .hoverBorder = "#2f7ad0",
      .focusBorder = "#1f5fae",
      .pressed = "#b6d1f1",
      .base = "#ffffff",
      .alternate = "#eef5fd",
      .highlight = "#2f74c4",
      .highlightText = "#ffffff",
      .grid = "#d4e2f2",
      .border = "#93b4db",
      .headerTop = "#f3f8fe",
      .headerBottom = "#d3e3f6",
      .headerText = "#12304f",
      .bar = "#dbe8f8",
      .barText = "#12304f",
      .menu = "#fbfdff",
      .tip = "#eef6ff",
      .tipText = "#12304f",
  };
}

// XP蓝: the beige dialogs and royal-blue bars of the old desktop.
SkinColours xpBlue() {
  // The bar value is a gradient, so the menu bar, toolbar and status bar all draw it as their
  // background in this skin.
  return {
      .window = "#ece9d8",
      .desk = "#6f8fc6",
      .text = "#000000",
      .disabledText = "#aca899",
      .buttonText = "#000000",
      .buttonTop = "#ffffff",
      .buttonBottom = "#e3e1d5",
      .buttonBorder = "#003c74",
      .hoverBorder = "#f8b330",
      .focusBorder = "#7da2ce",
      .pressed = "#d8d5c6",
      .base = "#ffffff",
      .alternate = "#f4f3ee",
      .highlight = "#316ac5",
      .highlightText = "#ffffff",
      .grid = "#dcdbd2",
      .border = "#7f9db9",
      .headerTop = "#fcfcfb",
      .headerBottom = "#e2e0d2",
      .headerText = "#000000",
      .bar = "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3d7bdb, stop:1 #1f55c4)",
      .barText = "#ffffff",
      .menu = "#ffffff",
      .tip = "#ffffe1",
      .tipText = "#000000",
  };
}

// The unskinned program's colours, for the widgets that keep their look.
SkinColours unskinned() {
  // Reads the palette at the moment ApplySkin runs, so kept widgets follow the application palette
  // set at that time. A later palette change is picked up only by the next ApplySkin.
  const QPalette p = QGuiApplication::palette();
  // name(QColor::HexRgb) gives #rrggbb, so any alpha in the palette is dropped.
  auto hex = [&](QPalette::ColorGroup group, QPalette::ColorRole role) {
    return p.color(group, role).name(QColor::HexRgb);
  };
  auto active = [&](QPalette::ColorRole role) { return hex(QPalette::Active, role); };
  // buttonTop equals buttonBottom and headerTop equals headerBottom, so the template's button and
  // header gradients come out flat in the palette's button colour.
  return {
      .window = active(QPalette::Window),
      .desk = active(QPalette::Dark),
      .text = active(QPalette::WindowText),
      .disabledText = hex(QPalette::Disabled, QPalette::WindowText),
      .buttonText = active(QPalette::ButtonText),
      .buttonTop = active(QPalette::Button),
      .buttonBottom = active(QPalette::Button),
      .buttonBorder = active(QPalette::Mid),
      .hoverBorder = active(QPalette::Highlight),
      .focusBorder = active(QPalette::Highlight),
      .pressed = active(QPalette::Midlight),
      .base = active(QPalette::Base),
      .alternate = active(QPalette::AlternateBase),
      .highlight = active(QPalette::Highlight),
      .highlightText = active(QPalette::HighlightedText),
      .grid = active(QPalette::Midlight),
      .border = active(QPalette::Mid),
      .headerTop = active(QPalette::Button),
      .headerBottom = active(QPalette::Button),
      .headerText = active(QPalette::ButtonText),
      .bar = active(QPalette::Window),
      .barText = active(QPalette::WindowText),
      .menu = active(QPalette::Base),
      .tip = active(QPalette::ToolTipBase),
      .tipText = active(QPalette::ToolTipText),
  };
}

// Holds the index last passed to ApplySkin when it had a skin. It is -1 before any call and after
// skins are switched off, and it stays unchanged when ApplySkin finds no QApplication.
int current = -1;

} // namespace

// This order must stay that of the skins table in ApplySkin, since the same index picks the name
// here and the colours there.
QStringList SkinNames() {
  return {QStringLiteral("花纹"), QStringLiteral("黑色"), QStringLiteral("蓝色"), QStringLiteral("XP蓝")};
}

void ApplySkin(int index) {
  using Maker = SkinColours (*)();
  // Holds pointers to the maker functions, so only the chosen skin's colours are built on each
  // call.
  static constexpr std::array<Maker, 4> skins = {patterned, black, blue, xpBlue};
  // Returns without changing the sheet or current when there is no application object or it is not
  // a QApplication, since only QApplication carries a style sheet.
  auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
  if (!app)
    return;
  // For example, ApplySkin(4) and ApplySkin(-1) both clear the application sheet and set current
  // to -1.
  if (index < 0 || index >= int(skins.size())) {
    current = -1;
    app->setStyleSheet(QString());
    return;
  }
  const SkinColours colours = skins[index]();
  current = index;
  // The skin block comes first, then the tool tip rule with the skin's colours, then the kept
  // block. A kept widget matches both blocks, but each kept selector carries one more attribute
  // and so is more specific, winning regardless of position. Widgets without the property match
  // only the skin block.
  app->setStyleSheet(fill(QString::fromLatin1(Template), colours, QString()) +
                     fill(QString::fromLatin1(ToolTipTemplate), colours, QString()) +
                     fill(QString::fromLatin1(Template), unskinned(), QStringLiteral("[keepLook=\"true\"]")));
}

// Returns the value kept by ApplySkin, not one read back from the application's style sheet.
int CurrentSkin() { return current; }
