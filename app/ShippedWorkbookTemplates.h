#pragma once
// The template workbooks that ship under "Files/Excel/": the imports of
// owners, cubbies and members, an owner's stock template and the mail jobs'
// sales template. The build writes them with tsy_make_workbook_templates.

#include "workbooks/WorkbookTemplate.h"

#include <QList>

QList<WorkbookTemplate> ShippedWorkbookTemplates();
