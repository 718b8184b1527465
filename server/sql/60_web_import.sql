-- The program's web import ("网络数据管理"): the goods and stock movements
-- that owners entered on the shop's web pages, waiting for the shop to take
-- them in. Run by server/setup as a superuser after the privileges; safe to
-- run again.
--
-- Web rows live in the shop's uploaded tables beside the uploaded rows, with
-- a negative id drawn from tsy.web_row_id (id = -nextval), so they never
-- meet the positive local IDs the upload sends, and a negative Flag: new
-- goods -100 in orv_wupin, stock-ins and withdrawals -1 in
-- orv_shanghuochehuo (shuliang signed). The import removes what it took in
-- with "deleteByIDs", naming the stored negative ids: so web goods are
-- listed with their id negated (a positive "ID" that the program negates
-- again) and web movements with their id as it is.

SET ROLE tsy_owner;

CREATE SEQUENCE IF NOT EXISTS tsy.web_row_id;

-- The waiting rows of a shop, or of one owner of it, without reading the
-- shop's uploaded rows: only web rows have a negative Flag.
CREATE INDEX IF NOT EXISTS orv_wupin_web_rows ON tsy.orv_wupin (shop, kehuid) WHERE flag < 0;
CREATE INDEX IF NOT EXISTS orv_shanghuochehuo_web_rows ON tsy.orv_shanghuochehuo (shop, kehuid) WHERE flag < 0;

-- The bound shop, or the refusal every read of a shop's rows starts with.
CREATE OR REPLACE FUNCTION tsy.web_import_shop() RETURNS char(8)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  s char(8) := tsy.bound_shop();
BEGIN
  IF s IS NULL THEN
    RAISE EXCEPTION 'this connection has not logged in to a shop' USING ERRCODE = '42501';
  END IF;
  RETURN s;
END
$$;

-- The new goods owners entered on the web (every owner's when "@KeHuID" is
-- null), in the order they were entered; "ID" is the stored id negated.
-- Times are whole seconds, as the program stores them.
CREATE OR REPLACE FUNCTION tsy.web_goods("@KeHuID" bigint)
RETURNS TABLE ("ID" bigint, "WuPin" text, "KeHu" text, "KeHuID" bigint, "Pwd" text, "GeZi" text,
               "LeiBie" text, "LeiBieID" bigint, "DanJia" numeric, "ShuLiang" numeric, "BeiZhu" text,
               "CreateDt" timestamp, "WuPinNum" text, "Flag" integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  s char(8) := tsy.web_import_shop();
BEGIN
  RETURN QUERY
    SELECT -w.id, w.wupin, w.kehu, w.kehuid, w.pwd, w.gezi, w.leibie, w.leibieid, w.danjia, w.shuliang,
           w.beizhu, date_trunc('second', w.createdt), w.wupinnum, w.flag
      FROM tsy.orv_wupin AS w
     WHERE w.shop = s AND w.flag < 0 AND w.id < 0
       AND ("@KeHuID" IS NULL OR w.kehuid = "@KeHuID")
     ORDER BY w.id DESC;
END
$$;

-- The stock-ins ("@Sign" 1) or withdrawals ("@Sign" -1) owners entered on
-- the web (every owner's when "@KeHuID" is null), in the order they were
-- entered; "ID" is the stored id.
CREATE OR REPLACE FUNCTION tsy.web_movements("@KeHuID" bigint, "@Sign" integer)
RETURNS TABLE ("ID" bigint, "WuPinID" bigint, "WuPin" text, "KeHu" text, "KeHuID" bigint, "Pwd" text,
               "GeZi" text, "WuPinNum" text, "DanJia" numeric, "ShuLiang" numeric, "Operate" text,
               "OperateDt" timestamp, "Flag" integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  s char(8) := tsy.web_import_shop();
BEGIN
  RETURN QUERY
    SELECT m.id, m.wupinid, m.wupin, m.kehu, m.kehuid, m.pwd, m.gezi, m.wupinnum, m.danjia, m.shuliang,
           m.operate, date_trunc('second', m.operatedt), m.flag
      FROM tsy.orv_shanghuochehuo AS m
     WHERE m.shop = s AND m.flag < 0 AND m.id < 0
       AND sign(m.shuliang) = "@Sign"
       AND ("@KeHuID" IS NULL OR m.kehuid = "@KeHuID")
     ORDER BY m.id DESC;
END
$$;

RESET ROLE;

-- A function is open to everyone when it is made; only the program's login
-- may call these, and web_import_shop nobody.
REVOKE ALL ON FUNCTION tsy.web_import_shop() FROM PUBLIC;
REVOKE ALL ON FUNCTION tsy.web_goods(bigint) FROM PUBLIC;
REVOKE ALL ON FUNCTION tsy.web_movements(bigint, integer) FROM PUBLIC;
REVOKE ALL ON SEQUENCE tsy.web_row_id FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tsy.web_goods(bigint) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy.web_movements(bigint, integer) TO tsy_app;
