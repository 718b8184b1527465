/*
 * Writes goods and stock movements onto the server the way the web pages leave them, for the sync
 * tests to import, and checks whether such a row is still on the server. Both inserts go through
 * PgAdmin::value with positional parameters. Each returns the id from RETURNING, which is the
 * negated next value of tsy.web_row_id and so is negative.
 */
#include "tests/sync/WebRows.h"

// The cell 'A01', the category, the uid 'web' and checked 0 are fixed in the SQL. Only the row's
// name, owner, price, quantity and flag vary, and the flag is cast with $8::integer.
qint64 AddWebGoods(PgAdmin &admin, const QString &shop, const WebGoodsRow &row) {
  return admin
      .value(QStringLiteral("INSERT INTO tsy.orv_wupin (shop, id, wupin, kehu, kehuid, pwd, gezi, leibie, "
                            "leibieid, danjia, "
                            "shuliang, beizhu, createdt, wupinnum, uid, pic, checked, flag) VALUES ($1, "
                            "-nextval('tsy.web_row_id'), $2, $3, $4, $5, 'A01', '书', 1, $6, $7, '网上添加', "
                            "'2024-05-30 09:15:00', '', 'web', '', 0, $8::integer) RETURNING id"),
             {shop, row.name, row.keHu, row.keHuID, row.pwd, row.price, row.quantity, row.flag})
      .toLongLong();
}

// The operate label follows the sign of $7. A quantity of 3 takes the first label and -3 the
// second; 0 also takes the second, since 0 > 0 is false.
qint64 AddWebMovement(PgAdmin &admin, const QString &shop, const WebMovementRow &row) {
  return admin
      .value(
          QStringLiteral("INSERT INTO tsy.orv_shanghuochehuo (shop, id, kehu, kehuid, pwd, wupin, wupinnum, "
                         "gezi, wupinid, danjia, shuliang, operate, uid, operatedt, flag) VALUES ($1, "
                         "-nextval('tsy.web_row_id'), '网上的名字', $2, 'FFFF0000', $3, $4, 'A01', $5, $6, "
                         "$7, CASE WHEN $7::numeric > 0 THEN '上货' ELSE '撤货' END, 'web', "
                         "'2024-05-30 09:20:00', -1) RETURNING id"),
          {shop, row.keHuID, row.name, row.wuPinNum, row.wuPinID, row.price, row.quantity})
      .toLongLong();
}

// The table text is spliced into tsy.orv_%1, so it must be a bare suffix such as "wupin". The row
// counts as present only when the count equals "1".
bool OnServer(PgAdmin &admin, const QString &table, const QString &shop, qint64 id) {
  return admin.value(QStringLiteral("SELECT count(*) FROM tsy.orv_%1 WHERE shop = $1 AND id = $2").arg(table),
                     {shop, id}) == QStringLiteral("1");
}
