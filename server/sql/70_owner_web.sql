-- The owners' web pages (server/web, tsy-webquery): an owner of one of a
-- shop's cubbies signs in with the shop's number and his owner key, reads
-- his own goods, sales, settlements and leases, and enters new goods and
-- stock movements, which wait on the server until the shop's program takes
-- them in (web rows: negative IDs, Flag -100 goods, Flag -1 movements).
--
-- The web program logs in as tsy_web, which may call these functions and
-- nothing else, and holds nothing but the token it hands the browser: the session, its csrf value and its expiry live here,
-- and every function below works for the token's owner only. Run by
-- server/setup as a superuser after 40_privileges.sql; safe to run again.

SET ROLE tsy_owner;

-- The IDs of rows entered on the web, stored negated (id = -nextval), so
-- they never meet the shop's own positive IDs.
CREATE SEQUENCE IF NOT EXISTS tsy.web_row_id;

-- One row per signed-in browser. The token itself is never stored, only its
-- sha256; a session lasts 30 minutes from its last use. The sessions that
-- ran out are found by their expiry, without reading the live ones (a
-- session is extended at most once a minute, so the index costs little).
CREATE TABLE IF NOT EXISTS tsy.owner_session (
  token_hash bytea PRIMARY KEY,
  shop       char(8) NOT NULL,
  kehu_id    bigint NOT NULL,
  csrf       text NOT NULL,
  expires    timestamptz NOT NULL
);
CREATE INDEX IF NOT EXISTS owner_session_expires ON tsy.owner_session (expires);

-- Failed sign-ins of the last 15 minutes, by address and by shop number.
CREATE TABLE IF NOT EXISTS tsy.owner_sign_in_failure (
  address text NOT NULL,
  shop    text NOT NULL,
  at      timestamptz NOT NULL
);
CREATE INDEX IF NOT EXISTS owner_sign_in_failure_address ON tsy.owner_sign_in_failure (address, at);
CREATE INDEX IF NOT EXISTS owner_sign_in_failure_shop ON tsy.owner_sign_in_failure (shop, at);
DO $$ BEGIN PERFORM tsy.add_login_try_columns('tsy.owner_sign_in_failure'); END $$;

-- What the pages look up in the uploaded tables: an owner by his key, and
-- each table's rows of one owner (the sales by time).
CREATE INDEX IF NOT EXISTS orv_kehu_key ON tsy.orv_kehu (shop, upper(pwd));
CREATE INDEX IF NOT EXISTS orv_wupin_owner ON tsy.orv_wupin (shop, kehuid);
CREATE INDEX IF NOT EXISTS orv_sell_owner ON tsy.orv_sell (shop, kehuid, selldt);
CREATE INDEX IF NOT EXISTS orv_zulin_owner ON tsy.orv_zulin (shop, kehuid);
CREATE INDEX IF NOT EXISTS orv_jiesuanxsk_owner ON tsy.orv_jiesuanxsk (shop, kehuid);

-- A text's width as the program counts its limits (GBK bytes): an ASCII
-- character one, any other two.
CREATE OR REPLACE FUNCTION tsy.text_width(v text) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT pg_catalog.length(v) + pg_catalog.length(pg_catalog.regexp_replace(v, '[\x01-\x7f]', '', 'g'))
$$;

-- The shop and owner of a live session, with what every page shows of them:
-- the token known and not expired, the shop's account open and the owner
-- still uploaded. No row otherwise.
CREATE OR REPLACE FUNCTION tsy.signed_in_owner(token text)
RETURNS TABLE (shop char(8), kehu_id bigint, csrf text, expires timestamptz, token_hash bytea, shop_name text,
               gonggao text, kehu text)
LANGUAGE plpgsql STABLE SECURITY DEFINER ROWS 1 SET search_path = tsy, pg_temp AS $$
BEGIN
  RETURN QUERY
  SELECT s.shop, s.kehu_id, s.csrf, s.expires, s.token_hash, d.Name, d.GongGao, k.name
    FROM tsy.owner_session AS s
    JOIN tsy.DianPuList AS d ON d.BianHao = s.shop AND d.Flag = 1
    JOIN tsy.orv_kehu AS k ON k.shop = s.shop AND k.id = s.kehu_id
   WHERE s.token_hash = pg_catalog.sha256(pg_catalog.convert_to(token, 'UTF8')) AND s.expires > pg_catalog.now();
END
$$;

-- The session a write may use: live, and "@Csrf" its own csrf value.
-- Anything else is refused before a row is touched.
CREATE OR REPLACE FUNCTION tsy.owner_for_write(token text, csrf text)
RETURNS TABLE (shop char(8), kehu_id bigint, kehu text, pwd text)
LANGUAGE plpgsql STABLE SECURITY DEFINER ROWS 1 SET search_path = tsy, pg_temp AS $$
#variable_conflict use_column
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id, s.csrf INTO o FROM tsy.signed_in_owner(token) AS s;
  IF NOT FOUND OR owner_for_write.csrf IS NULL OR o.csrf <> owner_for_write.csrf THEN
    RAISE EXCEPTION '登录已过期，请重新登录！' USING ERRCODE = '42501';
  END IF;
  RETURN QUERY SELECT k.shop, k.id, k.name, k.pwd FROM tsy.orv_kehu AS k WHERE k.shop = o.shop AND k.id = o.kehu_id;
END
$$;

-- The form of the sign-in before each try was committed apart from its answer.
DROP FUNCTION IF EXISTS tsy.owner_sign_in(text, text, text);

-- The first half of owner_sign_in: looks at the failures of the address
-- (tsy.login_address), then at the key, and records the try with its
-- answer: 1 for a shop number and key that name an owner of an open shop
-- (exactly one owner of the shop must have the key); 0 for a number and key
-- that name no owner; -1 when the shop's account is not open; -2 for a right
-- key while its shop is flooded with failures and the address has failed.
-- NULL when the address is barred: then the key is not looked at and
-- nothing is recorded. An "@Address" that is no address is refused
-- (22023). Sessions that ran out are cleared on the way, a bounded number
-- at a time through their index. No wait for a row lasts longer than 2
-- seconds, well within the web server's time for a call.
CREATE OR REPLACE FUNCTION tsy.owner_sign_in_try("@BianHao" text, "@Key" text, "@Address" text) RETURNS bigint
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp SET lock_timeout = '2s' AS $$
DECLARE
  shop_number text := pg_catalog.upper(pg_catalog.left(pg_catalog.btrim(coalesce("@BianHao", '')), 16));
  from_address text := tsy.login_address("@Address");
  bars record;
  owners integer := 0;
  owner_id bigint;
  account_flag integer;
  answer integer;
BEGIN
  IF from_address IS NULL THEN
    RAISE EXCEPTION 'a sign-in needs the address it comes from' USING ERRCODE = '22023';
  END IF;
  -- What has run out goes; rows another sign-in is clearing are left to it.
  DELETE FROM tsy.owner_session AS s
   WHERE s.token_hash IN (SELECT e.token_hash FROM tsy.owner_session AS e
                           WHERE e.expires <= pg_catalog.now() LIMIT 200 FOR UPDATE SKIP LOCKED);

  PERFORM tsy.take_login_turn('owner ' || from_address);
  SELECT * INTO bars FROM tsy.login_bars('tsy.owner_sign_in_failure', shop_number, from_address, true);
  IF bars.address_barred THEN
    RETURN NULL;
  END IF;

  IF shop_number ~ '^[0-9A-F]{8}$' AND "@Key" ~ '^[0-9A-Fa-f]{8}$' THEN
    SELECT count(*), min(k.id) INTO owners, owner_id
      FROM tsy.orv_kehu AS k
     WHERE k.shop = shop_number::char(8) AND pg_catalog.upper(k.pwd) = pg_catalog.upper("@Key");
    SELECT d.Flag INTO account_flag FROM tsy.DianPuList AS d WHERE d.BianHao = shop_number::char(8);
  END IF;
  answer := CASE WHEN owners <> 1 OR account_flag IS NULL THEN 0
                 WHEN bars.shop_flooded THEN -2
                 WHEN account_flag <> 1 THEN -1
                 ELSE 1 END;
  RETURN tsy.record_login_failure('tsy.owner_sign_in_failure', shop_number, from_address, answer,
                                  CASE WHEN answer = 1 THEN owner_id END);
END
$$;

-- The second half of owner_sign_in: the answer of the try, with a new
-- session's "Token" when it is 1; -2 for no try (the address barred), 0 for
-- one that is not this connection's or was answered already.
CREATE OR REPLACE FUNCTION tsy.owner_sign_in_answer(attempt bigint) RETURNS TABLE ("Result" integer, "Token" text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp SET lock_timeout = '2s' AS $$
DECLARE
  a record;
  new_token text;
BEGIN
  IF attempt IS NULL THEN
    RETURN QUERY SELECT -2, NULL::text;
    RETURN;
  END IF;
  -- No wait here: the web server answers a failure late itself, without
  -- holding one of its few database connections.
  SELECT * INTO a FROM tsy.login_answer('tsy.owner_sign_in_failure', attempt, interval '0', 0);
  IF a.answer IS DISTINCT FROM 1 THEN
    RETURN QUERY SELECT coalesce(a.answer, 0), NULL::text;
    RETURN;
  END IF;
  new_token := pg_catalog.encode(tsy_crypto.gen_random_bytes(32), 'hex');
  INSERT INTO tsy.owner_session (token_hash, shop, kehu_id, csrf, expires)
  VALUES (pg_catalog.sha256(pg_catalog.convert_to(new_token, 'UTF8')), a.shop::char(8), a.kehu_id,
          pg_catalog.encode(tsy_crypto.gen_random_bytes(32), 'hex'), pg_catalog.now() + interval '30 minutes');
  RETURN QUERY SELECT 1, new_token;
END
$$;

-- Signs an owner in from "@Address" (the browser's, as the web server sees
-- it; a text that is no address is refused): "Result" 1 with a new
-- session's "Token"; 0 for a shop number and key that name no owner; -1
-- when the shop's account is not open; -2 when the address is barred
-- (tsy.login_bars): without looking at the key after its failures, and for
-- a right key too while its shop is flooded with failures and the address
-- has failed. Called as
--   CALL tsy.owner_sign_in("@BianHao" => ..., "@Key" => ..., "@Address" => ...)
-- outside a transaction block: the try is recorded as a failure and
-- committed before it is answered, so no caller can take a failure back.
-- It runs as the caller, as a procedure that commits must; every step is a
-- function of the schema's owner.
CREATE OR REPLACE PROCEDURE tsy.owner_sign_in("@BianHao" text, "@Key" text, "@Address" text,
                                              INOUT "Result" integer DEFAULT NULL, INOUT "Token" text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
  attempt bigint;
BEGIN
  attempt := tsy.owner_sign_in_try("@BianHao", "@Key", "@Address");
  COMMIT;
  SELECT a."Result", a."Token" INTO "Result", "Token" FROM tsy.owner_sign_in_answer(attempt) AS a;
END
$$;

-- The session of the token, extended to 30 minutes from now, with what
-- every page shows: the shop, its notice and the owner. No row when the
-- token is unknown or expired. (A session used again within a minute keeps
-- its expiry: pages read together write nothing.)
CREATE OR REPLACE FUNCTION tsy.owner_session("@Token" text)
RETURNS TABLE ("Shop" text, "ShopName" text, "GongGao" text, "KeHuID" bigint, "KeHu" text, "Csrf" text)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT * INTO o FROM tsy.signed_in_owner("@Token");
  IF NOT FOUND THEN
    RETURN;
  END IF;
  IF o.expires < pg_catalog.now() + interval '29 minutes' THEN
    UPDATE tsy.owner_session AS s SET expires = pg_catalog.now() + interval '30 minutes'
     WHERE s.token_hash = o.token_hash;
  END IF;
  RETURN QUERY SELECT o.shop::text, o.shop_name, o.gonggao, o.kehu_id, o.kehu, o.csrf;
END
$$;

-- Ends the token's session; 1 when there was one.
CREATE OR REPLACE FUNCTION tsy.owner_sign_out("@Token" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  ended integer;
BEGIN
  DELETE FROM tsy.owner_session AS s WHERE s.token_hash = pg_catalog.sha256(pg_catalog.convert_to("@Token", 'UTF8'));
  GET DIAGNOSTICS ended = ROW_COUNT;
  RETURN ended;
END
$$;

-- The owner's goods: those entered on the web and still waiting for the
-- shop first (Flag -100, "ID" negative as stored), then the uploaded ones,
-- newest first.
CREATE OR REPLACE FUNCTION tsy.owner_goods("@Token" text)
RETURNS TABLE ("ID" bigint, "WuPin" text, "WuPinNum" text, "GeZi" text, "LeiBie" text, "DanJia" numeric,
               "ShuLiang" numeric, "CreateDt" timestamp, "Flag" integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT w.id, w.wupin, w.wupinnum, w.gezi, w.leibie, w.danjia, w.shuliang, w.createdt, w.flag
    FROM tsy.orv_wupin AS w
   WHERE w.shop = o.shop AND w.kehuid = o.kehu_id
   ORDER BY coalesce(w.flag, 0) < 0 DESC, w.createdt DESC NULLS LAST, w.id DESC;
END
$$;

-- The owner's stock-ins and withdrawals entered on the web and still
-- waiting for the shop (Flag -1), newest first; "ShuLiang" as stored
-- (negative for a withdrawal).
CREATE OR REPLACE FUNCTION tsy.owner_waiting_movements("@Token" text)
RETURNS TABLE ("WuPinID" bigint, "WuPin" text, "WuPinNum" text, "GeZi" text, "ShuLiang" numeric,
               "Operate" text, "OperateDt" timestamp)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT m.wupinid, m.wupin, m.wupinnum, m.gezi, m.shuliang, m.operate, m.operatedt
    FROM tsy.orv_shanghuochehuo AS m
   WHERE m.shop = o.shop AND m.kehuid = o.kehu_id AND m.flag < 0 AND m.id < 0
   ORDER BY m.id;
END
$$;

-- The owner's sale lines with SellDt in ["@From", "@To"), newest first:
-- "@Limit" of them (all when null) after the first "@Offset".
-- (Its older form, without the offset and the limit, goes.)
DROP FUNCTION IF EXISTS tsy.owner_sales(text, text, text);
CREATE OR REPLACE FUNCTION tsy.owner_sales("@Token" text, "@From" text, "@To" text, "@Offset" integer DEFAULT 0,
                                           "@Limit" integer DEFAULT NULL)
RETURNS TABLE ("SellDt" timestamp, "WuPin" text, "WuPinNum" text, "GeZi" text, "ShuLiang" numeric,
               "JinE" numeric, "ZheKou" numeric)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  from_time timestamp := tsy.as_time("@From");
  to_time timestamp := tsy.as_time("@To");
  o record;
BEGIN
  SELECT w.shop, w.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS w;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT s.selldt, s.wupin, s.wupinnum, s.gezi, s.shuliang, s.jine, s.zhekou
    FROM tsy.orv_sell AS s
   WHERE s.shop = o.shop AND s.kehuid = o.kehu_id AND s.selldt >= from_time AND s.selldt < to_time
   ORDER BY s.selldt DESC, s.id DESC
  OFFSET greatest(coalesce("@Offset", 0), 0) LIMIT "@Limit";
END
$$;

-- The number of the owner's sale lines with SellDt in ["@From", "@To"),
-- and their quantity and amount; no row when the token has no session.
CREATE OR REPLACE FUNCTION tsy.owner_sales_totals("@Token" text, "@From" text, "@To" text)
RETURNS TABLE ("Lines" bigint, "ShuLiang" numeric, "JinE" numeric)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  from_time timestamp := tsy.as_time("@From");
  to_time timestamp := tsy.as_time("@To");
  o record;
BEGIN
  SELECT w.shop, w.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS w;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT count(*), coalesce(sum(s.shuliang), 0), coalesce(sum(s.jine), 0)
    FROM tsy.orv_sell AS s
   WHERE s.shop = o.shop AND s.kehuid = o.kehu_id AND s.selldt >= from_time AND s.selldt < to_time;
END
$$;

-- The owner's settlements, newest first.
CREATE OR REPLACE FUNCTION tsy.owner_settlements("@Token" text)
RETURNS TABLE ("CreateDt" timestamp, "JinE" numeric, "TiCheng" numeric, "BeiZhu" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT j.createdt, j.jine, j.ticheng, j.beizhu
    FROM tsy.orv_jiesuanxsk AS j
   WHERE j.shop = o.shop AND j.kehuid = o.kehu_id
   ORDER BY j.createdt DESC NULLS LAST, j.id DESC;
END
$$;

-- The owner's leases, the latest first ("State" 0 running, 1 ended).
CREATE OR REPLACE FUNCTION tsy.owner_leases("@Token" text)
RETURNS TABLE ("GeZi" text, "BeginDt" timestamp, "EndDt" timestamp, "ZuJin" numeric, "State" integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT z.gezi, z.begindt, z.enddt, z.zujin, z.state
    FROM tsy.orv_zulin AS z
   WHERE z.shop = o.shop AND z.kehuid = o.kehu_id
   ORDER BY z.begindt DESC NULLS LAST, z.id DESC;
END
$$;

-- The cubbies of the owner's running leases: where his new goods may go.
CREATE OR REPLACE FUNCTION tsy.owner_cubbies("@Token" text) RETURNS TABLE ("GeZi" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT DISTINCT z.gezi
    FROM tsy.orv_zulin AS z
   WHERE z.shop = o.shop AND z.kehuid = o.kehu_id AND z.state = 0 AND z.gezi IS NOT NULL
   ORDER BY z.gezi;
END
$$;

-- The shop's goods categories.
CREATE OR REPLACE FUNCTION tsy.owner_categories("@Token" text) RETURNS TABLE ("ID" bigint, "Text" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
BEGIN
  SELECT s.shop, s.kehu_id INTO o FROM tsy.signed_in_owner("@Token") AS s;
  IF NOT FOUND THEN
    RETURN;
  END IF;
  RETURN QUERY
  SELECT l.id, l.text
    FROM tsy.orv_leibie AS l
   WHERE l.shop = o.shop
   ORDER BY l.id;
END
$$;

-- The rows one owner may leave waiting for the shop, per table: enough for
-- a day's new stock, and a bound on what a stolen session can pile up.
CREATE OR REPLACE FUNCTION tsy.check_web_rows_waiting(tab regclass, shop char(8), kehu_id bigint) RETURNS void
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  waiting integer;
BEGIN
  EXECUTE format('SELECT count(*) FROM (SELECT 1 FROM %s WHERE shop = $1 AND kehuid = $2 AND flag < 0 AND id < 0 '
                 'LIMIT 1000) AS w', tab)
    INTO waiting USING shop, kehu_id;
  IF waiting >= 1000 THEN
    RAISE EXCEPTION '等待店铺导入的记录太多了，请等店铺导入以后再添加！' USING ERRCODE = '22023';
  END IF;
END
$$;

-- A quantity of pieces as the web takes it: 1 to 65535.
CREATE OR REPLACE FUNCTION tsy.check_web_quantity(quantity integer) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = tsy, pg_temp AS $$
BEGIN
  IF quantity IS NULL OR quantity < 1 OR quantity > 65535 THEN
    RAISE EXCEPTION '数量不对！' USING ERRCODE = '22023';
  END IF;
END
$$;

-- A new goods item of the owner, waiting for the shop (Flag -100); 1 when
-- stored. Refused with SQLSTATE 22023 and the message the page shows.
CREATE OR REPLACE FUNCTION tsy.owner_add_goods("@Token" text, "@Csrf" text, "@WuPin" text, "@LeiBieID" bigint,
                                               "@GeZi" text, "@DanJia" numeric, "@ShuLiang" integer,
                                               "@BeiZhu" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
  goods_name text := pg_catalog.btrim(coalesce("@WuPin", ''));
  cubby text := pg_catalog.btrim(coalesce("@GeZi", ''));
  remark text := pg_catalog.btrim(coalesce("@BeiZhu", ''));
  category text;
BEGIN
  SELECT * INTO o FROM tsy.owner_for_write("@Token", "@Csrf");
  IF goods_name = '' THEN
    RAISE EXCEPTION '物品名称、单价、数量、类别以及所放格子为必填项！' USING ERRCODE = '22023';
  END IF;
  IF tsy.text_width(goods_name) > 50 THEN
    RAISE EXCEPTION '名称太长，最多25个汉字或50个字母！' USING ERRCODE = '22023';
  END IF;
  PERFORM tsy.check_web_quantity("@ShuLiang");
  IF "@DanJia" IS NULL OR "@DanJia" < 0 OR "@DanJia" > 65535 THEN
    RAISE EXCEPTION '单价不对！' USING ERRCODE = '22023';
  END IF;
  SELECT l.text INTO category FROM tsy.orv_leibie AS l WHERE l.shop = o.shop AND l.id = "@LeiBieID";
  IF NOT FOUND THEN
    RAISE EXCEPTION '请选择物品类别！' USING ERRCODE = '22023';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM tsy.orv_zulin AS z
                  WHERE z.shop = o.shop AND z.kehuid = o.kehu_id AND z.state = 0 AND z.gezi = cubby) THEN
    RAISE EXCEPTION '请选择所放格子！' USING ERRCODE = '22023';
  END IF;
  IF tsy.text_width(remark) >= 256 THEN
    RAISE EXCEPTION '备注内容太长！' USING ERRCODE = '22023';
  END IF;
  PERFORM tsy.check_web_rows_waiting('tsy.orv_wupin', o.shop, o.kehu_id);

  INSERT INTO tsy.orv_wupin (shop, id, wupin, wupinnum, leibieid, leibie, gezi, kehu, kehuid, pwd, uid, danjia,
                             shuliang, beizhu, pic, checked, createdt, flag)
  VALUES (o.shop, -pg_catalog.nextval('tsy.web_row_id'), goods_name, '', "@LeiBieID", category, cubby, o.kehu,
          o.kehu_id, o.pwd, 'web', pg_catalog.round("@DanJia", 2), "@ShuLiang", remark, '', 0,
          localtimestamp(0), -100);
  RETURN 1;
END
$$;

-- A stock-in ("上货", stored with a positive quantity) or withdrawal
-- ("撤货", negative) of one of the owner's uploaded goods, waiting for the
-- shop (Flag -1); 1 when stored. Goods that are not his, or are themselves
-- still waiting, are "没有找到该物品！".
CREATE OR REPLACE FUNCTION tsy.owner_add_movement("@Token" text, "@Csrf" text, "@WuPinID" bigint,
                                                  "@ShuLiang" integer, "@Operate" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  o record;
  g record;
BEGIN
  SELECT * INTO o FROM tsy.owner_for_write("@Token", "@Csrf");
  IF "@Operate" IS NULL OR "@Operate" NOT IN ('上货', '撤货') THEN
    RAISE EXCEPTION '请选择上货或撤货！' USING ERRCODE = '22023';
  END IF;
  PERFORM tsy.check_web_quantity("@ShuLiang");
  SELECT w.wupin, w.wupinnum, w.gezi, w.danjia INTO g
    FROM tsy.orv_wupin AS w
   WHERE w.shop = o.shop AND w.id = "@WuPinID" AND w.id > 0 AND w.kehuid = o.kehu_id
     AND coalesce(w.flag, 0) >= 0;
  IF NOT FOUND THEN
    RAISE EXCEPTION '没有找到该物品！' USING ERRCODE = '22023';
  END IF;
  PERFORM tsy.check_web_rows_waiting('tsy.orv_shanghuochehuo', o.shop, o.kehu_id);

  INSERT INTO tsy.orv_shanghuochehuo (shop, id, kehu, kehuid, pwd, wupin, wupinnum, gezi, danjia, wupinid,
                                      shuliang, operate, uid, operatedt, flag)
  VALUES (o.shop, -pg_catalog.nextval('tsy.web_row_id'), o.kehu, o.kehu_id, o.pwd, g.wupin, g.wupinnum, g.gezi,
          g.danjia, "@WuPinID", CASE "@Operate" WHEN '上货' THEN "@ShuLiang" ELSE -"@ShuLiang" END, "@Operate",
          'web', localtimestamp(0), -1);
  RETURN 1;
END
$$;

RESET ROLE;

-- Nothing here is callable by every role (a function made before the
-- default privileges took that away, or on a server set up before them,
-- would be); the web pages' login gets the owners' functions and nothing
-- they are made of, and the program's login none of them.
REVOKE ALL ON FUNCTION tsy.text_width(text), tsy.signed_in_owner(text), tsy.owner_for_write(text, text),
  tsy.check_web_rows_waiting(regclass, char, bigint), tsy.check_web_quantity(integer),
  tsy.owner_sign_in_try(text, text, text), tsy.owner_sign_in_answer(bigint), tsy.owner_session(text),
  tsy.owner_sign_out(text), tsy.owner_goods(text),
  tsy.owner_waiting_movements(text), tsy.owner_sales(text, text, text, integer, integer),
  tsy.owner_sales_totals(text, text, text), tsy.owner_settlements(text), tsy.owner_leases(text),
  tsy.owner_cubbies(text), tsy.owner_categories(text),
  tsy.owner_add_goods(text, text, text, bigint, text, numeric, integer, text),
  tsy.owner_add_movement(text, text, bigint, integer, text) FROM PUBLIC, tsy_app;
REVOKE ALL ON PROCEDURE tsy.owner_sign_in(text, text, text, integer, text) FROM PUBLIC, tsy_app;
GRANT EXECUTE ON PROCEDURE tsy.owner_sign_in(text, text, text, integer, text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_sign_in_try(text, text, text), tsy.owner_sign_in_answer(bigint) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_session(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_sign_out(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_goods(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_waiting_movements(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_sales(text, text, text, integer, integer) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_sales_totals(text, text, text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_settlements(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_leases(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_cubbies(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_categories(text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_add_goods(text, text, text, bigint, text, numeric, integer, text) TO tsy_web;
GRANT EXECUTE ON FUNCTION tsy.owner_add_movement(text, text, bigint, integer, text) TO tsy_web;
