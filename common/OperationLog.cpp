#include "common/OperationLog.h"

#include "data/Db.h"
#include "data/RiZhiCount.h"

Statement RiZhiPageStatement(int rows) {
  // The index holds the row ID after the time, so both orders come from it
  // without sorting.
  return {QStringLiteral("Select * from RiZhi order by CreateDt desc, ID desc limit :Rows"),
          {{QStringLiteral(":Rows"), rows}}};
}

qint64 RiZhiCount(Db &db) { return KeptRiZhiCount(db); }
