#include "ui/reports/ReportPreview.h"

#include "ui/common/DesktopOpen.h"
#include "data/Prompts.h"
#include "reports/Report.h"
#include "ui/common/Form_DialogTemplate.h"
#include "ui/common/WidgetPrompts.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPaintEngine>
#include <QPrinter>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

class PreviewPresenter : public ReportPresenter {
public:
  void preview(Report &report, QPrinter &printer, QWidget *parent) override {
    ReportPreviewDialog dialog(report, &printer, parent ? parent : PromptOwner());
    KeepAboveOpener(dialog);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    dialog.exec();
  }
  // The file is saved whether or not a program opens it: the box informs.
  void openFile(const QString &path) override {
    OpenThroughDesktop(QUrl::fromLocalFile(path),
                       QStringLiteral("文件已保存，但本机没有可以打开它的程序，请到下面的位置找到它："),
                       TiShi_IconNone);
  }
};

PreviewPresenter previewPresenter;

struct ExportKind {
  const char *caption;
  const char *suffix;
  const char *filter;
};

const ExportKind &kindOf(ReportPreviewDialog::Format format) {
  static const ExportKind kinds[] = {
      {"导出成网页", "htm", "网页文件 (*.htm *.html)"},
      {"导出到Excel", "xlsx", "Excel 工作簿 (*.xlsx)"},
      {"导出成PDF", "pdf", "PDF 文件 (*.pdf)"},
  };
  return kinds[int(format)];
}

} // namespace

void InstallReportPreview() { SetReportPresenter(&previewPresenter); }

ReportPreviewDialog::ReportPreviewDialog(Report &report, QPrinter *printer, QWidget *parent)
    : QPrintPreviewDialog(printer, parent), report_(report) {
  setWindowTitle(QStringLiteral("打印预览"));
  connect(this, &QPrintPreviewDialog::paintRequested, this, &ReportPreviewDialog::paintPages);

  auto *menu = new QMenu(this);
  for (Format format : {Format::Html, Format::Xlsx, Format::Pdf}) {
    QAction *action = menu->addAction(QString::fromUtf8(kindOf(format).caption));
    connect(action, &QAction::triggered, this, [this, format] { exportAs(format); });
    exportActions_[int(format)] = action;
  }
  if (auto *toolBar = findChild<QToolBar *>()) {
    auto *button = new QToolButton(toolBar);
    button->setText(QStringLiteral("导出"));
    button->setToolTip(QStringLiteral("导出"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    toolBar->addSeparator();
    toolBar->addWidget(button);
  }
}

QAction *ReportPreviewDialog::exportAction(Format format) const { return exportActions_[int(format)]; }

bool ReportPreviewDialog::exportAs(Format format) {
  const ExportKind &kind = kindOf(format);
  const QString suffix = QString::fromLatin1(kind.suffix);
  QString path = PickSaveFile(QString::fromUtf8(kind.caption), report_.exportFileName() + "." + suffix,
                              QString::fromUtf8(kind.filter));
  if (path.isEmpty())
    return false;
  if (QFileInfo(path).suffix().isEmpty())
    path += "." + suffix;
  try {
    switch (format) {
    case Format::Html:
      report_.exportHtml(path);
      break;
    case Format::Xlsx:
      report_.exportXlsx(path);
      break;
    case Format::Pdf:
      report_.exportPdf(path);
      break;
    }
  } catch (const ReportExportError &e) {
    ShowTiShiIcon(e.text(), TiShi_IconError);
    return false;
  }
  if (format == Format::Xlsx)
    CurrentReportPresenter().openFile(path);
  else
    ShowTiShi(QStringLiteral("导出完成！"));
  return true;
}

void ReportPreviewDialog::paintPages(QPrinter *printer) {
  // The preview shows the report on its paper, or on the one 页面设置
  // chose. Qt's print dialog puts a default paper of its own on the printer
  // (Letter in most locales) when it is told to write a PDF file: the file
  // gets the paper the preview showed.
  const bool previewing = printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
  if (previewing)
    shownPage_ = printer->pageLayout();
  else if (printer->outputFormat() == QPrinter::PdfFormat && shownPage_)
    printer->setPageLayout(*shownPage_);
  // A slot must not let an exception into the event loop; a printer that
  // refuses to start shows an empty preview and the message.
  try {
    report_.paint(*printer);
  } catch (const ReportExportError &e) {
    ShowTiShiIcon(e.text(), TiShi_IconError);
  }
}
