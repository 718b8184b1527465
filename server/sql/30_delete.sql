-- Deleting on the server: the rows the shop deleted locally (its deletion
-- journal) and, for uploading again, all the shop's uploaded rows.

SET ROLE tsy_owner;

-- Deletes the listed IDs ("3,5", IDs of web rows negated) from the bound
-- shop's table named by "@Tab". IDs the shop does not hold are fine.
CREATE OR REPLACE FUNCTION tsy."deleteByIDs"("@Tab" text, "@IDs" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  s char(8) := tsy.bound_shop();
  t text;
BEGIN
  SELECT u.name INTO t FROM tsy.upload_table AS u
   WHERE s IS NOT NULL AND upper('ORV_' || s || '_' || u.name) = upper("@Tab");
  IF t IS NULL THEN
    RAISE EXCEPTION 'table % is not open to this connection', coalesce("@Tab", '(null)')
      USING ERRCODE = '42501';
  END IF;
  IF "@IDs" IS NULL OR "@IDs" !~ '^\s*-?[0-9]{1,18}\s*(,\s*-?[0-9]{1,18}\s*)*$' THEN
    RAISE EXCEPTION 'the ID list "%" is not a comma list of numbers', coalesce("@IDs", '(null)')
      USING ERRCODE = '22023';
  END IF;
  EXECUTE format('DELETE FROM tsy.%I WHERE shop = $1 AND id = ANY ($2)', 'orv_' || lower(t))
    USING s, string_to_array(regexp_replace("@IDs", '\s', '', 'g'), ',')::bigint[];
  RETURN 1;
END
$$;

-- Deletes every uploaded row of the bound shop, which "@BIANHAO" must name;
-- the goods and stock movements that owners entered on the web and the shop
-- has not taken in yet (Flag below 0) stay.
CREATE OR REPLACE FUNCTION tsy."deleteAll"("@BIANHAO" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  s char(8) := tsy.bound_shop();
  t tsy.upload_table;
BEGIN
  IF s IS NULL OR "@BIANHAO" IS NULL OR upper("@BIANHAO") <> s THEN
    RAISE EXCEPTION 'shop % is not open to this connection', coalesce("@BIANHAO", '(null)')
      USING ERRCODE = '42501';
  END IF;
  FOR t IN SELECT * FROM tsy.upload_table ORDER BY name LOOP
    EXECUTE format('DELETE FROM tsy.%I WHERE shop = $1%s', 'orv_' || lower(t.name),
                   CASE WHEN t.keeps_web_rows THEN ' AND (flag IS NULL OR flag >= 0)' ELSE '' END)
      USING s;
  END LOOP;
  RETURN 1;
END
$$;

RESET ROLE;
