-- Roles, schemas and pgcrypto. Run by server/setup as a superuser in the
-- server's database; safe to run again.
--   tsy_owner  owns the tables and functions; nobody logs in as it.
--   tsy_app    the program's login: it may call the shop's functions, nothing more.
--   tsy_web    the owners' web pages' login (tsy-webquery): it may call the
--              owners' functions, nothing more.
-- Each login has a connection limit of its own, set by server/setup.

DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'tsy_owner') THEN
    CREATE ROLE tsy_owner NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'tsy_app') THEN
    CREATE ROLE tsy_app LOGIN;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'tsy_web') THEN
    CREATE ROLE tsy_web LOGIN;
  END IF;
END
$$;
ALTER ROLE tsy_owner NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
ALTER ROLE tsy_app LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
ALTER ROLE tsy_web LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOREPLICATION NOBYPASSRLS;
-- The program and the web pages bound their own calls; these bound what a
-- client that went away in the middle can hold on the server.
ALTER ROLE tsy_app SET statement_timeout = '60s';
ALTER ROLE tsy_app SET idle_in_transaction_session_timeout = '60s';
ALTER ROLE tsy_web SET statement_timeout = '60s';
ALTER ROLE tsy_web SET idle_in_transaction_session_timeout = '60s';
-- A client gone in the middle of a statement is noticed within the interval
-- (a login waiting to answer ends there, its try counted), not only when
-- the answer is sent.
ALTER ROLE tsy_app SET client_connection_check_interval = '250ms';
ALTER ROLE tsy_web SET client_connection_check_interval = '250ms';
-- A connection's binding is checked against its backend's start time,
-- which the functions can read for another role's backend only with this.
GRANT pg_read_all_stats TO tsy_owner;

-- Functions tsy_owner makes are not callable by everyone, as PostgreSQL
-- would have it: each file grants tsy_app what it may call. (Only the
-- global form takes the grant to PUBLIC away; a per-schema default can
-- only add to it.)
ALTER DEFAULT PRIVILEGES FOR ROLE tsy_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE SCHEMA IF NOT EXISTS tsy AUTHORIZATION tsy_owner;
ALTER SCHEMA tsy OWNER TO tsy_owner;

-- pgcrypto in a schema of its own, reachable by the owner only.
CREATE SCHEMA IF NOT EXISTS tsy_crypto;
DO $$
DECLARE
  home text;
BEGIN
  SELECT n.nspname INTO home FROM pg_catalog.pg_extension AS e
    JOIN pg_catalog.pg_namespace AS n ON n.oid = e.extnamespace
   WHERE e.extname = 'pgcrypto';
  IF home IS NULL THEN
    CREATE EXTENSION pgcrypto WITH SCHEMA tsy_crypto;
  ELSIF home <> 'tsy_crypto' THEN
    RAISE EXCEPTION 'pgcrypto is installed in schema % of this database; use a database of its own', home;
  END IF;
END
$$;
REVOKE ALL ON SCHEMA tsy_crypto FROM PUBLIC;
GRANT USAGE ON SCHEMA tsy_crypto TO tsy_owner;
