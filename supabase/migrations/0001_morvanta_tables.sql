-- The tables the page reads and writes: one row per device that reported itself, and
-- each signed-in user's liked tracks, playlists and yearly Wrapped summaries. Track and
-- summary records are kept whole, as the page sends them.

create table public.morvanta_clients (
  device_id text primary key check (char_length(device_id) between 1 and 128),
  platform text not null check (char_length(platform) <= 32),
  app_version text not null check (char_length(app_version) <= 64),
  last_seen_at timestamptz not null default now()
);

create table public.morvanta_liked_tracks (
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  track_id text not null,
  track_json jsonb not null,
  primary key (user_id, track_id)
);

create table public.morvanta_playlists (
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  playlist_id text not null,
  name text not null,
  description text,
  cover_url text,
  tracks_json jsonb not null default '[]'::jsonb,
  updated_at timestamptz not null default now(),
  primary key (user_id, playlist_id)
);

create table public.morvanta_wrapped_snapshots (
  user_id uuid not null default auth.uid() references auth.users (id) on delete cascade,
  year integer not null check (year between 1970 and 9999),
  stats_json jsonb not null,
  updated_at timestamptz not null default now(),
  primary key (user_id, year)
);
