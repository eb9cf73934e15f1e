export default function App() {
  return (
    <main className="flex h-screen items-center justify-center bg-neutral-950 text-neutral-100">
      <h1 className="text-3xl font-semibold">Morvanta</h1>
    </main>
  );
}
