#pragma once
// Printing of the label queue: every label is drawn with QPainter in its true
// size, one label per page, from the label template chosen in the settings.

#include "reports/LabelTemplate.h"
#include "reports/Labels.h"

#include <QImage>
#include <QList>

#include <functional>

class Db;
class QPainter;
class QPrinter;

// Paints one label with its top-left corner at the device's origin, in true
// size for the device's resolution.
void PaintLabel(QPainter &painter, const LabelTemplate &labelTemplate, const LabelRow &label);

// The label on white, at the given resolution in dots per inch.
QImage RenderLabel(const LabelTemplate &labelTemplate, const LabelRow &label, double dpi);

// Sets the printer's page to the label's size, without margins.
void SetLabelPage(QPrinter &printer, const LabelTemplate &labelTemplate);

// Prints the labels, one per page, on the printer as it is set up. True when
// every page was painted and the job was handed over.
bool PrintLabels(QPrinter &printer, const LabelTemplate &labelTemplate, const QList<LabelRow> &labels);

// Sends the labels on their way; true when they were printed. The program's
// way, installed by the windows at start-up (InstallLabelPreview), shows the
// print preview on the label printer, from which the operator prints through
// the print dialog; tests print to a file.
using LabelOutput = std::function<bool(const LabelTemplate &, const QList<LabelRow> &)>;
// Installs a way; nullptr restores the plain one: straight to the label
// printer (TiaoMaPrinterName, else the default printer).
void SetLabelOutput(LabelOutput output);
// The label printer, set up for the template's page.
void SetUpLabelPrinter(QPrinter &printer, const LabelTemplate &labelTemplate);

// Prints the current operator's queue with the template that TiaoMaMuBanIndex
// chooses. Unless keep is true, the queue is emptied once the labels were
// printed; when nothing was printed (a failed job, a preview closed without
// printing, an empty queue) the operator's labels stay queued. Other
// operators' labels are never touched. Returns whether the labels were
// printed.
bool PrintTiaoMa(Db &db, bool keep);
