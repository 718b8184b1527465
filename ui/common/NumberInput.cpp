/*
 * Restricts line edits to number characters in two layers. A key filter owned by the edit swallows
 * each typed character outside the allowed set and shows the refusal with its icon. A
 * regular-expression validator also owned by the edit rejects any other entered text that does not
 * match the pattern. Keys with Ctrl, Alt or Meta, and keys that type only control codes, pass
 * straight through.
 */
#include "ui/common/NumberInput.h"

#include "data/Prompts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

// Keys that type nothing, or only control codes (Backspace, Delete, Tab,
// Enter, Esc), do what they always do.
bool typesNothing(const QString &text) {
  // Empty text counts too, since all_of over nothing is true, so arrow and other navigation keys
  // pass.
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

class NumberKeyFilter : public QObject {
public:
  NumberKeyFilter(QLineEdit *edit, const QString &allowed, const QString &refusal, int icon)
      : QObject(edit), allowed_(allowed), refusal_(refusal), icon_(icon) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    const bool shortcut = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Returning false lets the edit handle the key, while returning true swallows it after the
    // message.
    if (shortcut || typesNothing(text) ||
        std::all_of(text.begin(), text.end(), [this](QChar c) { return allowed_.contains(c); }))
      return false;
    ShowTiShiIcon(refusal_, icon_);
    return true;
  }

private:
  QString allowed_;
  QString refusal_;
  int icon_;
};

void installKeys(QLineEdit *edit, const QString &allowed, const QString &refusal, int icon, const QString &pattern) {
  edit->installEventFilter(new NumberKeyFilter(edit, allowed, refusal, icon));
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
}

} // namespace

void InstallNumberKeys(QLineEdit *edit, const QString &allowed, const QString &refusal, int icon) {
  // Escaping makes each allowed character literal inside the class, so a '-' in allowed is not
  // read as a range.
  installKeys(edit, allowed, refusal, icon, QStringLiteral("[%1]*").arg(QRegularExpression::escape(allowed)));
}

void InstallAmountFilter(QLineEdit *edit, const QString &refusal) {
  installKeys(edit, QStringLiteral("0123456789."), refusal, TiShi_IconNone, QStringLiteral("-?[0-9.]*"));
}
