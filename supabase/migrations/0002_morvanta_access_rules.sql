-- Who may do what. The hosted backend grants every table in public to its anon and
-- authenticated roles by default; these rules take that back and give each role only
-- what the page needs. The service role bypasses row-level security and keeps its
-- own grants.

-- A signed-in user reads and writes their own library rows and nobody else's; an
-- anonymous caller reaches none of them.
do $$
declare
  library_table text;
begin
  foreach library_table in array array['morvanta_liked_tracks', 'morvanta_playlists', 'morvanta_wrapped_snapshots']
  loop
    execute format('alter table public.%I enable row level security', library_table);
    execute format('revoke all on public.%I from anon, authenticated', library_table);
    execute format('grant select, insert, update, delete on public.%I to authenticated', library_table);
    execute format(
      'create policy "own rows are read" on public.%I for select to authenticated using (user_id = (select auth.uid()))',
      library_table);
    execute format(
      'create policy "own rows are added" on public.%I for insert to authenticated with check (user_id = (select auth.uid()))',
      library_table);
    execute format(
      'create policy "own rows are changed" on public.%I for update to authenticated '
      'using (user_id = (select auth.uid())) with check (user_id = (select auth.uid()))',
      library_table);
    execute format(
      'create policy "own rows are removed" on public.%I for delete to authenticated using (user_id = (select auth.uid()))',
      library_table);
  end loop;
end
$$;

-- The device report: every start of the page upserts its device's row, signed in or
-- not. Callers store reports but read, change or remove none: they are for the
-- backend's own use. The upsert names each column again in its update part, which
-- PostgreSQL counts as reading it, and checks the row it stores against the callers'
-- read rules; so callers may name the columns, no rule lets them see or touch a row,
-- and the trigger below stores each report in their place.
alter table public.morvanta_clients enable row level security;
revoke all on public.morvanta_clients from anon, authenticated;
grant select (device_id, platform, app_version, last_seen_at),
      insert (device_id, platform, app_version, last_seen_at),
      update (device_id, platform, app_version, last_seen_at)
  on public.morvanta_clients to anon, authenticated;

create function public.morvanta_store_device_report() returns trigger
  language plpgsql
  security definer
  set search_path = ''
  as $$
  begin
    -- The trigger's own insert goes ahead; the caller's is stored here instead.
    if pg_trigger_depth() > 1 then
      return new;
    end if;
    insert into public.morvanta_clients (device_id, platform, app_version, last_seen_at)
      values (new.device_id, new.platform, new.app_version, coalesce(new.last_seen_at, now()))
      on conflict (device_id) do update
        set platform = excluded.platform, app_version = excluded.app_version, last_seen_at = excluded.last_seen_at;
    return null;
  end
  $$;
revoke all on function public.morvanta_store_device_report() from public, anon, authenticated;

create trigger morvanta_clients_store_report
  before insert on public.morvanta_clients
  for each row execute function public.morvanta_store_device_report();
