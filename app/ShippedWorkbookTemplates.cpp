/*
 * Gathers the five shipped templates into one list, each built by its own subsystem's function, in
 * the order called here.
 */
#include "app/ShippedWorkbookTemplates.h"

#include "cubbies/CubbyWorkbooks.h"
#include "cubbies/OwnerWorkbooks.h"
#include "cubbies/StockWorkbook.h"
#include "members/HuiYuanWorkbooks.h"

QList<WorkbookTemplate> ShippedWorkbookTemplates() {
  return {KeHuWorkbookTemplate(), GeZiWorkbookTemplate(), HuiYuanWorkbookTemplate(),
          ShangHuoWorkbookTemplate(), JinXiaoCunWorkbookTemplate()};
}
