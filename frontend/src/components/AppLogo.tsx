// The product mark: three curved strokes that widen downwards.

export default function AppLogo({ size = 20 }: { size?: number }) {
  return (
    <svg viewBox="0 0 24 24" width={size} height={size} fill="none" stroke="black" strokeLinecap="round" aria-hidden>
      <path d="M5.5 9.2c4.2-1.4 9.5-1.1 13.2 1.1" strokeWidth={2.4} />
      <path d="M6.8 13.2c3.4-1.1 7.6-.8 10.6 1" strokeWidth={2.1} />
      <path d="M8.2 17c2.6-.8 5.8-.6 8 .8" strokeWidth={1.9} />
    </svg>
  );
}
