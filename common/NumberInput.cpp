#include "common/NumberInput.h"

#include "data/Prompts.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

bool isAmountChar(QChar c) {
  return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// Keys that type nothing, or whose character is a control code (Backspace,
// Delete, Tab, Enter, Esc), do what they always do.
bool typesNothing(const QKeyEvent *event) {
  const QString text = event->text();
  if (text.isEmpty())
    return true;
  for (QChar c : text)
    if (c.unicode() >= 0x20 && c.unicode() != 0x7f)
      return false;
  return true;
}

bool isShortcut(const QKeyEvent *event) {
  return event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

class AmountKeyFilter : public QObject {
public:
  AmountKeyFilter(QLineEdit *edit, const QString &refusal) : QObject(edit), refusal_(refusal) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() != QEvent::KeyPress)
      return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const QString text = key->text();
    if (typesNothing(key) || isShortcut(key) || std::all_of(text.begin(), text.end(), isAmountChar))
      return false;
    ShowTiShi(refusal_);
    return true;
  }

private:
  QString refusal_;
};

} // namespace

void InstallAmountFilter(QLineEdit *edit, const QString &refusal) {
  edit->installEventFilter(new AmountKeyFilter(edit, refusal));
  // Pasted text passes no key filter. A leading minus stays editable: the
  // program may show a negative float that the operator then corrects.
  edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.]*")), edit));
}
