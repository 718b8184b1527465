/*
 * Walks a template's bands in one fixed order and builds its lookups on that walk: the object
 * names, the lookup by name and the field references all go through bands(), so they list things
 * in the same order. The returned pointers point into the template's own members, so they stay
 * valid only while that template lives unchanged.
 */
#include "reports/ReportTemplate.h"

ReportTemplateError::ReportTemplateError(const QString &text) : OperationError(text) {}

QList<const ReportBand *> ReportTemplate::bands() const {
  QList<const ReportBand *> all;
  auto add = [&all](const std::optional<ReportBand> &band) {
    if (band)
      all.append(&*band);
  };
  // Each list gives its header and then its row. The caller adds the footers, so a detail's footer
  // comes before its master's footer.
  auto addList = [&](const ReportDataBand &list) {
    add(list.header);
    all.append(&list.row);
  };
  add(title);
  add(pageHeader);
  for (const ReportDataSection &section : sections) {
    addList(section.master);
    if (section.detail) {
      addList(*section.detail);
      add(section.detail->footer);
    }
    add(section.master.footer);
  }
  add(summary);
  add(pageFooter);
  return all;
}

// Duplicates are kept: two sections over one data set give its name twice.
QStringList ReportTemplate::dataSetNames() const {
  QStringList names;
  for (const ReportDataSection &section : sections) {
    names.append(section.master.dataSet);
    if (section.detail)
      names.append(section.detail->dataSet);
  }
  return names;
}

QStringList ReportTemplate::objectNames() const {
  QStringList names;
  for (const ReportBand *band : bands())
    for (const ReportObject &object : band->objects)
      if (!object.name.isEmpty())
        names.append(object.name);
  return names;
}

const ReportObject *ReportTemplate::findObject(const QString &name) const {
  for (const ReportBand *band : bands())
    for (const ReportObject &object : band->objects)
      if (!object.name.isEmpty() && object.name.compare(name, Qt::CaseInsensitive) == 0)
        return &object;
  return nullptr;
}

// Count parts name a data set but no field, so only Field and Sum parts are listed.
QList<QPair<QString, QString>> ReportTemplate::fieldReferences() const {
  QList<QPair<QString, QString>> references;
  for (const ReportBand *band : bands())
    for (const ReportObject &object : band->objects)
      for (const ReportTextPart &part : object.parts)
        if (part.kind == ReportTextPart::Kind::Field || part.kind == ReportTextPart::Kind::Sum)
          references.append({part.dataSet, part.field});
  return references;
}
