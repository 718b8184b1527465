#include "ui/common/Form_TiShi.h"

#include "data/GlobalVar.h"
#include "data/MyDataModule.h"
#include "data/Prompts.h"

#include <QAudioDevice>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSoundEffect>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int PictureLeft = 10;
constexpr int PictureTop = 15;
constexpr int BuiltInPictureSize = 32;

// The narrowest box that still lays its buttons out evenly.
int smallestWidth(int buttonSet) {
  switch (buttonSet) {
  case TiShi_ButtonsOK:
    return 250;
  case TiShi_ButtonsYesNo:
    return 280;
  default:
    return 350;
  }
}

QString normalizedLineBreaks(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QChar('\r'), QChar('\n'));
  return text;
}

int widestLine(const QFontMetrics &metrics, const QStringList &lines) {
  int widest = 0;
  for (const QString &line : lines)
    widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

QString existingFile(const QString &relative) {
  const QString path = TiShiAppPath() + relative;
  return QFileInfo(path).isFile() ? path : QString();
}

// Effects live with the application rather than the box, so a box closed at
// once does not cut its own sound off; each file is loaded once.
void playSound(const QString &file) {
  if (file.isEmpty() || QMediaDevices::audioOutputs().isEmpty())
    return;
  static QHash<QString, QPointer<QSoundEffect>> effects;
  QPointer<QSoundEffect> &effect = effects[file];
  if (!effect) {
    effect = new QSoundEffect(QCoreApplication::instance());
    effect->setSource(QUrl::fromLocalFile(file));
  }
  effect->play();
}

} // namespace

QString TiShiAppPath() { return AppPath.isEmpty() ? ResolveAppPath() : AppPath; }

TForm_TiShi::TForm_TiShi(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      image1_(new QLabel(this)), labelInfo_(new QLabel(this)), buttonYes_(new QPushButton(this)),
      buttonNo_(new QPushButton(QStringLiteral("否(&N)"), this)),
      buttonCancel_(new QPushButton(QStringLiteral("取消"), this)) {
  resize(320, MinHeight);

  image1_->move(PictureLeft, PictureTop);

  labelInfo_->setTextFormat(Qt::PlainText);
  labelInfo_->setWordWrap(true);
  labelInfo_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  for (QPushButton *button : {buttonYes_, buttonNo_, buttonCancel_}) {
    button->setFixedSize(ButtonWidth, ButtonHeight);
    button->setAutoDefault(true);
  }
  connect(buttonYes_, &QPushButton::clicked, this,
          [this] { answer(buttonSet_ == TiShi_ButtonsOK ? TiShi_OK : TiShi_Yes); });
  connect(buttonNo_, &QPushButton::clicked, this, [this] { answer(TiShi_No); });
  connect(buttonCancel_, &QPushButton::clicked, this, [this] { answer(TiShi_Cancel); });
}

void TForm_TiShi::setCaption(const QString &caption) { setWindowTitle(caption); }

void TForm_TiShi::setText(const QString &text) { text_ = normalizedLineBreaks(text); }

void TForm_TiShi::setLines(const QStringList &lines) { lines_ = lines; }

void TForm_TiShi::setButtonSet(int buttons) {
  buttonSet_ = std::clamp(buttons, int(TiShi_ButtonsOK), int(TiShi_ButtonsYesNoCancel));
}

void TForm_TiShi::setIcon(int icon) { icon_ = icon; }

QRect TForm_TiShi::pictureGeometry() const { return image1_->geometry(); }

QImage TForm_TiShi::pictureImage() const { return image1_->pixmap().toImage(); }

QRect TForm_TiShi::labelGeometry() const { return labelInfo_->geometry(); }

QString TForm_TiShi::soundFile() const {
  return existingFile(buttonSet_ == TiShi_ButtonsOK ? QStringLiteral("Files/wav/Ding.wav")
                                                    : QStringLiteral("Files/wav/TiShi.wav"));
}

void TForm_TiShi::prepare() {
  loadPicture();
  const QSize size = contentSize();
  setFixedSize(size);
  placePicture(size);
  placeButtons(size.width(), size.height());
}

void TForm_TiShi::loadPicture() {
  QPixmap picture;
  if (icon_ > 0) {
    const QString file = existingFile(QStringLiteral("Files/Image/%1.png").arg(icon_));
    if (!file.isEmpty())
      picture.load(file);
  }
  builtInPicture_ = picture.isNull();
  if (builtInPicture_) {
    // Without the shipped pictures the style's own icon of the same meaning.
    const QStyle::StandardPixmap standard = icon_ == TiShi_IconError      ? QStyle::SP_MessageBoxCritical
                                            : icon_ == TiShi_IconQuestion ? QStyle::SP_MessageBoxQuestion
                                                                          : QStyle::SP_MessageBoxInformation;
    picture =
        style()->standardIcon(standard, nullptr, this).pixmap(QSize(BuiltInPictureSize, BuiltInPictureSize));
  }
  image1_->setPixmap(picture);
  image1_->resize(picture.deviceIndependentSize().toSize());
}

// The box is as wide as its longest line and as high as its lines need, never
// smaller than its buttons want nor larger than the screen; text that no
// longer fits on one line wraps and the box grows downwards to show it.
QSize TForm_TiShi::contentSize() {
  const QFontMetrics metrics(labelInfo_->font());
  int width = 0;
  int height = MinHeight;
  int leftPanel = LeftPanelWidth;
  if (!lines_.isEmpty()) {
    labelInfo_->setText(normalizedLineBreaks(lines_.join(QChar('\n'))));
    width = std::max(widestLine(metrics, lines_) + LeftPanelWidth + 50, 350);
    height = (metrics.height() + 2) * int(lines_.size()) + BottomPanelHeight + TopPanelHeight + 30;
    leftPanel += 10;
  } else {
    labelInfo_->setText(text_);
    width = widestLine(metrics, text_.split(QChar('\n'))) + LeftPanelWidth + 25;
  }
  width = std::max(width, smallestWidth(buttonSet_));
  height = std::max(height, MinHeight);

  const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QSize available = screen ? screen->availableGeometry().size() : QSize();
  if (available.width() > 0)
    width = std::min(width, std::max(available.width(), smallestWidth(buttonSet_)));

  const int labelHeight = labelInfo_->heightForWidth(width - leftPanel);
  height = std::max(height, labelHeight + TopPanelHeight + BottomPanelHeight);
  if (available.height() > 0)
    height = std::min(height, std::max(available.height(), MinHeight));

  labelInfo_->setGeometry(leftPanel, TopPanelHeight, width - leftPanel,
                          height - TopPanelHeight - BottomPanelHeight);
  return {width, height};
}

void TForm_TiShi::placePicture(const QSize &size) {
  if (lines_.isEmpty()) {
    image1_->move(PictureLeft, PictureTop);
    return;
  }
  // A list is centred beside its picture, so the picture is centred too.
  const int leftPanelHeight = size.height() - BottomPanelHeight;
  image1_->move(PictureLeft + 5, std::max(0, (leftPanelHeight - image1_->height()) / 2));
}

// Buttons sit centred in the bottom panel, one pixel apart; the focus is on
// the most harmless answer, so an operator's reflex Enter says No or Cancel.
void TForm_TiShi::placeButtons(int width, int height) {
  const int top = height - BottomPanelHeight + 2;
  QList<QPushButton *> shown;
  QPushButton *focused = buttonYes_;
  int left = 0;
  switch (buttonSet_) {
  case TiShi_ButtonsOK:
    buttonYes_->setText(QStringLiteral("确定"));
    shown = {buttonYes_};
    left = (width - ButtonWidth) / 2 + 1;
    break;
  case TiShi_ButtonsYesNo:
    buttonYes_->setText(QStringLiteral("是(&Y)"));
    shown = {buttonYes_, buttonNo_};
    left = ((width - 2 * ButtonWidth) / 2 - 1) + 1;
    focused = buttonNo_;
    break;
  default:
    buttonYes_->setText(QStringLiteral("是(&Y)"));
    shown = {buttonYes_, buttonNo_, buttonCancel_};
    left = (width - 3 * ButtonWidth - 2) / 2 + 1;
    focused = buttonCancel_;
    break;
  }
  for (QPushButton *button : {buttonYes_, buttonNo_, buttonCancel_}) {
    button->setVisible(shown.contains(button));
    button->setDefault(button == focused);
  }
  for (QPushButton *button : shown) {
    button->move(left, top);
    left += ButtonWidth + 1;
  }
  focused->setFocus(Qt::OtherFocusReason);
}

void TForm_TiShi::setVisible(bool visible) {
  // Laid out before QDialog centres the box, so it centres at its real size.
  if (visible && !isVisible()) {
    pressed_ = false;
    prepare();
  }
  QDialog::setVisible(visible);
}

void TForm_TiShi::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  playSound(soundFile());
  // A new window already opens on top (and this one stays there); it still
  // has to take the keyboard from the window the operator was typing in.
  activateWindow();
}

void TForm_TiShi::answer(int result) {
  pressed_ = true;
  done(result);
}

void TForm_TiShi::closeEvent(QCloseEvent *event) {
  if (!pressed_) {
    pressed_ = true;
    done(TiShiClosedResult(buttonSet_));
  }
  event->accept();
}

void TForm_TiShi::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}
