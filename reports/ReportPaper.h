#pragma once
// The paper sizes a template may name, in millimetres, portrait.

#include <QSizeF>
#include <QString>

#include <optional>

std::optional<QSizeF> ReportPaperSize(const QString &name);
// The name of a paper of this size in either orientation; empty for others.
QString ReportPaperName(const QSizeF &size);
