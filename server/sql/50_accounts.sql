-- The shop's own account, as the program's account windows reach it:
-- drawing a free shop number, applying for an account, and the notice the
-- owners' pages show. Opening an account (Flag 1) stays with the server's
-- administrator (tsy.add_shop). Run by server/setup as a superuser after
-- 40_privileges.sql; safe to run again.

SET ROLE tsy_owner;

-- 1 when an account has this shop number, else 0. Asked before a number is
-- offered to the operator, so needs no login.
CREATE OR REPLACE FUNCTION tsy.shop_number_taken("@BianHao" text) RETURNS integer
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
BEGIN
  IF EXISTS (SELECT 1 FROM tsy.DianPuList AS d WHERE d.BianHao = upper(btrim("@BianHao"))) THEN
    RETURN 1;
  END IF;
  RETURN 0;
END
$$;

-- A new account, applied for (Flag 0): nobody can open an account by
-- applying. The query password is kept as a bcrypt hash. A number that is
-- taken already is refused by the unique index (23505).
CREATE OR REPLACE FUNCTION tsy.apply_shop("@Name" text, "@Pwd" text, "@BianHao" text, "@Phone" text,
                                          "@QQ" text, "@BeiZhu" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  number text := upper("@BianHao");
BEGIN
  IF number IS NULL OR number !~ '^[0-9A-F]{8}$' THEN
    RAISE EXCEPTION 'a shop number is eight hexadecimal digits' USING ERRCODE = '22023';
  END IF;
  IF "@Name" IS NULL OR btrim("@Name") = '' THEN
    RAISE EXCEPTION 'a shop account needs a name' USING ERRCODE = '22023';
  END IF;
  IF "@Pwd" IS NULL OR "@Pwd" = '' THEN
    RAISE EXCEPTION 'a shop account needs a password' USING ERRCODE = '22023';
  END IF;
  IF greatest(length("@Name"), length("@Pwd"), length("@Phone"), length("@QQ"), length("@BeiZhu")) > 200 THEN
    RAISE EXCEPTION 'a text of the application is longer than 200 characters' USING ERRCODE = '22023';
  END IF;
  INSERT INTO tsy.DianPuList (Name, Pwd, BianHao, TabTitle, Phone, QQ, BeiZhu, Flag, Money, GongGao, MSN, Mail,
                              HomePage)
  VALUES ("@Name", tsy_crypto.crypt("@Pwd", tsy_crypto.gen_salt('bf', 8)), number, number,
          coalesce("@Phone", ''), coalesce("@QQ", ''), coalesce("@BeiZhu", ''), 0, 0, '', '', '', '');
  RETURN 1;
END
$$;

-- The notice of the shop this connection logged in as, when its account is
-- open; no row otherwise.
CREATE OR REPLACE FUNCTION tsy.shop_notice() RETURNS TABLE("GongGao" text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
BEGIN
  RETURN QUERY
    SELECT coalesce(d.GongGao, '') FROM tsy.DianPuList AS d
     WHERE d.BianHao = tsy.bound_shop() AND d.Flag = 1;
END
$$;

-- Replaces the notice of the shop this connection logged in as, when its
-- account is open; the rows changed (0 or 1).
CREATE OR REPLACE FUNCTION tsy.set_shop_notice("@GongGao" text) RETURNS integer
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = tsy, pg_temp AS $$
DECLARE
  changed integer;
BEGIN
  IF length("@GongGao") > 2000 THEN
    RAISE EXCEPTION 'a notice is at most 2000 characters' USING ERRCODE = '22001';
  END IF;
  UPDATE tsy.DianPuList AS d SET GongGao = coalesce("@GongGao", '')
   WHERE d.BianHao = tsy.bound_shop() AND d.Flag = 1;
  GET DIAGNOSTICS changed = ROW_COUNT;
  RETURN changed;
END
$$;

RESET ROLE;

-- A function is made executable by everyone unless told otherwise.
REVOKE ALL ON FUNCTION tsy.shop_number_taken(text), tsy.apply_shop(text, text, text, text, text, text),
  tsy.shop_notice(), tsy.set_shop_notice(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION tsy.shop_number_taken(text) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy.apply_shop(text, text, text, text, text, text) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy.shop_notice() TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy.set_shop_notice(text) TO tsy_app;
