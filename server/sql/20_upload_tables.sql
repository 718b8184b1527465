-- The uploaded tables. Each local table T that the shop uploads is
-- described once here, by its field list in the order the upload sends it;
-- the table tsy.orv_<t> and its functions "insert_T_1" and "update_T_1"
-- (or "Update_T_1") are made from that description.
--
-- Field types: integer, bigint, numeric, text, and time (a timestamp column
-- whose parameter is text: the program sends "yyyy-MM-dd HH:mm:ss", and a
-- blank time is stored as no time).

SET ROLE tsy_owner;

CREATE TABLE IF NOT EXISTS tsy.upload_table (
  name           text PRIMARY KEY,
  update_name    text NOT NULL,
  keeps_web_rows boolean NOT NULL,  -- rows owners entered on the web (Flag < 0) outlive "delete all"
  fields         text[] NOT NULL    -- 'Name type', in parameter order
);

INSERT INTO tsy.upload_table (name, update_name, keeps_web_rows, fields) VALUES
  ('Sell', 'update_Sell_1', false, '{SellNum bigint, ShuLiang numeric, JinE numeric, SellDt time,
    BeiZhu text, Seller text, WuPin text, GeZi text, KeHu text, WuPinNum text, ZheKou numeric,
    YuanDanJia numeric, KeHuID bigint, Pwd text, Flag integer, JieSuan integer, HuiYuanKaHao text,
    ZhiFuShouDuan text}'),
  ('KeHu', 'Update_KeHu_1', false, '{Name text, Pwd text, Sex text, Phone text, QQ text, MSN text,
    Email text, CreateDt time, BeiZhu text, ICOIndex integer, PIC text, Flag integer, Num bigint,
    ShenFenZheng text}'),
  ('WuPin', 'update_WuPin_1', true, '{WuPin text, WuPinNum text, LeiBieID bigint, GeZi text, KeHu text,
    UID text, LeiBie text, DanJia numeric, CreateDt time, ShuLiang numeric, BeiZhu text, PIC text,
    Checked integer, KeHuID bigint, Pwd text, Flag integer}'),
  ('ZuLin', 'update_ZuLin_1', false, '{KeHu text, UID text, ZuJin numeric, GeZi text, BeginDt time,
    EndDt time, ShiJian integer, BeiZhu text, State integer, ZheKou numeric, YouHui numeric,
    KeHuID bigint, Pwd text, Flag integer}'),
  ('ShangHuoCheHuo', 'Update_ShangHuoCheHuo_1', true, '{KeHu text, WuPin text, ShuLiang numeric,
    WuPinNum text, GeZi text, Operate text, UID text, OperateDt time, KeHuID bigint, Pwd text,
    Flag integer, WuPinID bigint, DanJia numeric}'),
  ('JieSuanXSK', 'Update_JieSuanXSK_1', false, '{KeHuID bigint, UID bigint, JinE numeric,
    TiCheng numeric, CreateDt time, LastSellID bigint, BeiZhu text, KeHuName text, Pwd text,
    Flag integer}'),
  ('ChongZhiRecord', 'Update_ChongZhiRecord_1', false, '{ChongZhi numeric, CreateDt time, UName text,
    CID text, Name text}'),
  ('GeZi', 'update_GeZi_1', false, '{UID bigint, Num text, HuoJiaID bigint, HangNum text, LieNum text,
    XingHaoID bigint, State integer, ZuJin numeric, CreateDt time, BeiZhu text, TempName text}'),
  ('HuiYuan', 'update_HuiYuan_1', false, '{Name text, Sex text, PWD text, Phone text, Mobile text,
    HBirthday time, CrteateDt time, BeiZhu text, CID text, JiFen numeric, ChuZhi numeric,
    Flag integer, LastUseDt time, TiXing text, Checked integer, PID bigint}'),
  ('HuiYuanFenLei', 'update_HuiYuanFenLei_1', false, '{PID bigint, Name text, Flag integer,
    ZheKou numeric, BeiZhu text}'),
  ('HuoJia', 'update_HuoJia_1', false, '{Text text, GeZiCount integer}'),
  ('LeiBie', 'update_LeiBie_1', false, '{Text text}'),
  ('XingHao', 'update_XingHao_1', false, '{Text text}'),
  ('ZhangWu', 'update_ZhangWu_1', false, '{JinE numeric, CreateDt time, Name text, UName text,
    LeiBie text, FaShengDt time, BeiZhu text}')
ON CONFLICT (name) DO UPDATE
  SET update_name = EXCLUDED.update_name, keeps_web_rows = EXCLUDED.keeps_web_rows,
      fields = EXCLUDED.fields;

-- Makes (or brings up to date) the table and the two functions of one
-- described table.
CREATE OR REPLACE FUNCTION tsy.build_upload_table(t tsy.upload_table) RETURNS void
LANGUAGE plpgsql SET search_path = tsy, pg_temp AS $build$
DECLARE
  tab text := 'orv_' || lower(t.name);
  n integer := array_length(t.fields, 1);
  field text;
  col text;
  typ text;
  column_type text;
  ins_params text := '';
  upd_params text := '';
  cols text := '';
  ins_values text := '';
  upsert_sets text := '';
  update_sets text := '';
  i integer;
BEGIN
  EXECUTE format('CREATE TABLE IF NOT EXISTS tsy.%I (shop char(8) NOT NULL, id bigint NOT NULL, '
                 'PRIMARY KEY (shop, id))', tab);
  FOR i IN 1 .. n LOOP
    field := btrim(t.fields[i]);
    col := split_part(field, ' ', 1);
    typ := split_part(field, ' ', 2);
    IF typ NOT IN ('integer', 'bigint', 'numeric', 'text', 'time') THEN
      RAISE EXCEPTION 'field % of % has an unknown type', field, t.name;
    END IF;
    column_type := CASE typ WHEN 'time' THEN 'timestamp' ELSE typ END;
    EXECUTE format('ALTER TABLE tsy.%I ADD COLUMN IF NOT EXISTS %I %s', tab, lower(col), column_type);

    ins_params := ins_params || format(', %I %s', '@' || col || '_' || (i + 1),
                                       CASE typ WHEN 'time' THEN 'text' ELSE typ END);
    upd_params := upd_params || format(', %I %s', '@' || col || '_' || (i + 2),
                                       CASE typ WHEN 'time' THEN 'text' ELSE typ END);
    cols := cols || format(', %I', lower(col));
    ins_values := ins_values || CASE typ WHEN 'time' THEN format(', tsy.as_time(%I)', '@' || col || '_' || (i + 1))
                                         ELSE format(', %I', '@' || col || '_' || (i + 1)) END;
    upsert_sets := upsert_sets || format('%s%I = EXCLUDED.%I', CASE WHEN i > 1 THEN ', ' ELSE '' END,
                                         lower(col), lower(col));
    update_sets := update_sets || CASE typ WHEN 'time' THEN format(', %I = tsy.as_time(%I)', lower(col), '@' || col || '_' || (i + 2))
                                          ELSE format(', %I = %I', lower(col), '@' || col || '_' || (i + 2)) END;
  END LOOP;

  -- Insert: an upsert keyed by (shop, ID), so sending a row again is harmless.
  EXECUTE format($f$
    CREATE OR REPLACE FUNCTION tsy.%I("@Tab" text, "@ID_1" bigint%s) RETURNS integer
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $body$
    DECLARE
      s char(8) := tsy.shop_of_tab("@Tab", %L);
    BEGIN
      INSERT INTO tsy.%I (shop, id%s) VALUES (s, "@ID_1"%s)
      ON CONFLICT (shop, id) DO UPDATE SET %s;
      RETURN 1;
    END
    $body$ $f$, 'insert_' || t.name || '_1', ins_params, t.name, tab, cols, ins_values, upsert_sets);

  -- Update: 1 when the shop holds the row, 0 when it does not.
  EXECUTE format($f$
    CREATE OR REPLACE FUNCTION tsy.%I("@Tab" text, "@ID_1" bigint, "@ID_2" bigint%s) RETURNS integer
    LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $body$
    DECLARE
      s char(8) := tsy.shop_of_tab("@Tab", %L);
      changed integer;
    BEGIN
      UPDATE tsy.%I SET id = coalesce("@ID_2", "@ID_1")%s WHERE shop = s AND id = "@ID_1";
      GET DIAGNOSTICS changed = ROW_COUNT;
      RETURN changed;
    END
    $body$ $f$, t.update_name, upd_params, t.name, tab, update_sets);
END
$build$;

DO $$
DECLARE
  t tsy.upload_table;
BEGIN
  FOR t IN SELECT * FROM tsy.upload_table ORDER BY name LOOP
    PERFORM tsy.build_upload_table(t);
  END LOOP;
END
$$;

RESET ROLE;
