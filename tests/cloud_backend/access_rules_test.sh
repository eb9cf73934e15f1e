#!/usr/bin/env bash
# The cloud backend's migrations on a real PostgreSQL that this test starts itself (its
# own data folder, reached only through a socket in that folder), checked the way the
# hosted backend's API runs each request: under the role anon or authenticated, with the
# caller's JWT claims set for that one transaction.
#
#   access_rules_test.sh MIGRATIONS_FOLDER
set -euo pipefail

migrations=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
bin=/usr/lib/postgresql/15/bin
port=54329

# Under /tmp, which the server's user can reach whatever TMPDIR says.
work=$(mktemp -d /tmp/morvanta-backend-rules.XXXXXX)
server=()
# PostgreSQL refuses to run as root: the server then runs as nobody, owning the folder.
if [[ $(id -u) -eq 0 ]]; then
  chown nobody "$work"
  server=(runuser -u nobody --)
fi
stop_server() {
  "${server[@]}" "$bin/pg_ctl" -D "$work/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap stop_server EXIT

"${server[@]}" "$bin/initdb" -D "$work/data" -U postgres --auth=trust -E UTF8 --no-locale >"$work/initdb.log" 2>&1 ||
  { cat "$work/initdb.log"; exit 1; }
"${server[@]}" "$bin/pg_ctl" -D "$work/data" -l "$work/server.log" -w -t 60 \
  -o "-c listen_addresses='' -k $work -p $port -c fsync=off -c timezone=UTC" start >/dev/null ||
  { cat "$work/server.log"; exit 1; }

sql() { "$bin/psql" -h "$work" -p "$port" -U postgres -d postgres -X -q -At -v ON_ERROR_STOP=1 "$@"; }

sql -f "$here/hosted_backend_base.sql"
for migration in "$migrations"/*.sql; do sql -f "$migration"; done

A=aaaaaaaa-0000-4000-8000-00000000000a
B=bbbbbbbb-0000-4000-8000-00000000000b
sql -c "insert into auth.users (id, email) values ('$A', 'a@example.com'), ('$B', 'b@example.com')"

# One request: ROLE and SUB ("" for none) for the statement SQL. Prints what the statement
# answers (its rows, or its command tag), or the first line of its error.
request() {
  local role=$1 sub=$2 statement=$3 claims
  claims="{\"role\":\"$role\"}"
  [[ -n $sub ]] && claims="{\"sub\":\"$sub\",\"role\":\"$role\"}"
  sql 2>&1 <<SQL | grep -v '^psql:' | head -1 || true
begin;
set local role $role;
set local request.jwt.claims to '$claims';
\\set QUIET off
$statement;
\\set QUIET on
commit;
SQL
}

failures=0
# check WHAT WANT ROLE SUB STATEMENT: WANT is a glob the answer must match.
check() {
  local what=$1 want=$2 got
  got=$(request "$3" "$4" "$5")
  if [[ $got != $want ]]; then
    echo "FAIL: $what"
    echo "  statement: $5"
    echo "  wanted:    $want"
    echo "  got:       $got"
    failures=$((failures + 1))
  fi
}
# What the database holds, read past every rule.
stored() { sql -c "$1"; }
expect_stored() {
  local what=$1 want=$2 got
  got=$(stored "$3")
  if [[ $got != "$want" ]]; then
    echo "FAIL: $what: wanted '$want', got '$got'"
    failures=$((failures + 1))
  fi
}

rls='ERROR:*violates row-level security policy*'
denied='ERROR:*permission denied*'

# The page's upsert of one row of each table, for USER and KEY, as the hosted API sends it
# (insert, or on a conflict with the key bring the row up to date) and the column it changes.
upsert() {
  local table=$1 user=$2 key=$3 value=$4
  case $table in
    morvanta_liked_tracks)
      echo "insert into morvanta_liked_tracks (user_id, track_id, track_json)
            values ('$user', '$key', '{\"id\": \"$key\", \"title\": \"$value\"}')
            on conflict (user_id, track_id) do update set track_json = excluded.track_json" ;;
    morvanta_playlists)
      echo "insert into morvanta_playlists (user_id, playlist_id, name, description, cover_url, tracks_json, updated_at)
            values ('$user', '$key', '$value', '', '', '[]', now())
            on conflict (user_id, playlist_id) do update set name = excluded.name, description = excluded.description,
              cover_url = excluded.cover_url, tracks_json = excluded.tracks_json, updated_at = excluded.updated_at" ;;
    morvanta_wrapped_snapshots)
      echo "insert into morvanta_wrapped_snapshots (user_id, year, stats_json, updated_at)
            values ('$user', $key, '{\"persona\": \"$value\"}', now())
            on conflict (user_id, year) do update set stats_json = excluded.stats_json, updated_at = excluded.updated_at" ;;
  esac
}
# The text a row's changeable column holds, by table.
value_of() {
  case $1 in
    morvanta_liked_tracks) echo "track_json ->> 'title'" ;;
    morvanta_playlists) echo "name" ;;
    morvanta_wrapped_snapshots) echo "stats_json ->> 'persona'" ;;
  esac
}
key_of() {
  case $1 in
    morvanta_liked_tracks) echo "track_id" ;;
    morvanta_playlists) echo "playlist_id" ;;
    morvanta_wrapped_snapshots) echo "year" ;;
  esac
}

for table in morvanta_liked_tracks morvanta_playlists morvanta_wrapped_snapshots; do
  value=$(value_of $table)
  key=$(key_of $table)
  sql -c "$(upsert $table $B 2024 "bee")"

  check "$table: A adds a row of their own" 'INSERT 0 1' authenticated $A "$(upsert $table $A 2025 "ay")"
  check "$table: A's upsert brings A's row up to date" 'INSERT 0 1' authenticated $A "$(upsert $table $A 2025 "ay new")"
  check "$table: A reads only A's rows" "2025|ay new" authenticated $A "select $key, $value from $table"
  check "$table: A cannot read B's rows" '0' authenticated $A "select count(*) from $table where user_id = '$B'"
  check "$table: A cannot add a row for B" "$rls" authenticated $A "$(upsert $table $B 2026 "ay")"
  check "$table: A cannot upsert over B's row" "$rls" authenticated $A "$(upsert $table $B 2024 "overwritten")"
  check "$table: A cannot change B's rows" 'UPDATE 0' authenticated $A "update $table set user_id = user_id where user_id = '$B'"
  check "$table: A cannot hand a row to B" "$rls" authenticated $A "update $table set user_id = '$B' where user_id = '$A'"
  check "$table: A cannot remove B's rows" 'DELETE 0' authenticated $A "delete from $table where user_id = '$B'"
  check "$table: a row without user_id is the caller's" 'INSERT 0 1' authenticated $A \
    "$(upsert $table $A 2030 "default" | sed "s/'$A'/default/")"
  expect_stored "$table: the row added without user_id" "$A" "select user_id from $table where $key::text = '2030'"
  check "$table: A removes A's own rows" 'DELETE 2' authenticated $A "delete from $table where user_id = '$A'"
  expect_stored "$table: B's row is as B left it" "bee" "select $value from $table where user_id = '$B'"

  check "$table: no claims, no rows" '0' authenticated '' "select count(*) from $table"
  check "$table: no claims, no writes" "$rls" authenticated '' "$(upsert $table $A 2031 "x")"
  check "$table: anon cannot read" "$denied" anon '' "select count(*) from $table"
  check "$table: anon cannot add" "$denied" anon '' "$(upsert $table $A 2032 "x")"
  check "$table: anon cannot change" "$denied" anon '' "update $table set user_id = user_id"
  check "$table: anon cannot remove" "$denied" anon '' "delete from $table"
done

# The device report, as the page upserts it at every start, signed in or not.
report() {
  echo "insert into morvanta_clients (device_id, platform, app_version, last_seen_at)
        values ('$1', 'linux', '$2', '2026-12-19T10:00:00.000Z')
        on conflict (device_id) do update set device_id = excluded.device_id, platform = excluded.platform,
          app_version = excluded.app_version, last_seen_at = excluded.last_seen_at"
}
# The same through the hosted API's statement form, which answers nothing of the row.
report_as_api() { echo "with pgrst_source as ($(report "$1" "$2") returning 1) select count(*) from pgrst_source"; }
device=linux-0b7c6f7e-8d0e-4a47-9d51-3c0f2f1f1a11

# A report is stored in the caller's place, so the statement itself adds no row.
check "anon reports a device" 'INSERT 0 0' anon '' "$(report $device 0.1.0)"
check "anon brings its report up to date" 'INSERT 0 0' anon '' "$(report $device 0.1.1)"
check "anon reports through the API's statement" '0' anon '' "$(report_as_api $device 0.1.2)"
check "a signed-in user reports their device" 'INSERT 0 0' authenticated $A "$(report linux-other 0.1.1)"
expect_stored "the device's one row" "1|0.1.2|2026-12-19 10:00:00+00" \
  "select count(*), max(app_version), max(last_seen_at) from morvanta_clients where device_id = '$device'"
check "anon reads no report" '0' anon '' "select count(*) from morvanta_clients"
check "a signed-in user reads no report" '0' authenticated $A "select count(*) from morvanta_clients"
check "anon changes no report" 'UPDATE 0' anon '' "update morvanta_clients set app_version = 'forged'"
check "anon cannot remove a report" "$denied" anon '' "delete from morvanta_clients"
check "a report keeps its size" 'ERROR:*violates check constraint*' anon '' "$(report "$(printf 'x%.0s' {1..200})" 0.1.1)"
check "the store is no function to call" "$denied" anon '' "select public.morvanta_store_device_report()"
expect_stored "every report is there as sent" "linux-0b7c6f7e-8d0e-4a47-9d51-3c0f2f1f1a11|0.1.2
linux-other|0.1.1" "select device_id, app_version from morvanta_clients order by device_id"

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "all access rules hold"
