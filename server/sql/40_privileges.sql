-- What the logins may do: connect, and call their own functions (the
-- program's login the shop's, granted here and in the files after it; the
-- web pages' login the owners', in 70_owner_web.sql). No table, no
-- sequence, no helper, no CREATE, no TEMP. Run by server/setup as a
-- superuser; safe to run again.

DO $$
BEGIN
  EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
  EXECUTE format('GRANT CONNECT ON DATABASE %I TO tsy_app, tsy_web', current_database());
  EXECUTE format('REVOKE CREATE, TEMPORARY ON DATABASE %I FROM tsy_app, tsy_web', current_database());
END
$$;
REVOKE CREATE ON SCHEMA public FROM PUBLIC;

REVOKE ALL ON SCHEMA tsy FROM PUBLIC;
GRANT USAGE ON SCHEMA tsy TO tsy_app, tsy_web;
REVOKE ALL ON ALL TABLES IN SCHEMA tsy FROM PUBLIC, tsy_app, tsy_web;
REVOKE ALL ON ALL SEQUENCES IN SCHEMA tsy FROM PUBLIC, tsy_app, tsy_web;
REVOKE ALL ON ALL ROUTINES IN SCHEMA tsy FROM PUBLIC, tsy_app, tsy_web;
-- Every role may end or cancel the other connections of its own role,
-- unless told otherwise: in this database none but a superuser may (one
-- shop's program would otherwise end another's uploads).
REVOKE EXECUTE ON FUNCTION pg_catalog.pg_terminate_backend(integer, bigint),
  pg_catalog.pg_cancel_backend(integer) FROM PUBLIC;
-- (Set in 00_roles.sql already; repeated so this file alone restores it.)
ALTER DEFAULT PRIVILEGES FOR ROLE tsy_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

GRANT EXECUTE ON PROCEDURE tsy.shop_login(text, text, integer) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy.shop_login_try(text, text), tsy.shop_login_answer(bigint) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy."deleteByIDs"(text, text) TO tsy_app;
GRANT EXECUTE ON FUNCTION tsy."deleteAll"(text) TO tsy_app;
DO $$
DECLARE
  f regprocedure;
BEGIN
  FOR f IN
    SELECT p.oid::regprocedure FROM pg_catalog.pg_proc AS p
      JOIN pg_catalog.pg_namespace AS n ON n.oid = p.pronamespace
      JOIN tsy.upload_table AS u ON p.proname IN ('insert_' || u.name || '_1', u.update_name)
     WHERE n.nspname = 'tsy'
  LOOP
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO tsy_app', f);
  END LOOP;
END
$$;
