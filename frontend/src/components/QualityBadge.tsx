interface QualityBadgeProps {
  tier: string;
  compact?: boolean;
  onClick?: () => void;
}

const TIER_STYLES: Record<string, { className: string; title: string }> = {
  "HI-RES": {
    className: "border-amber-400/50 bg-amber-400/15 text-amber-300",
    title: "Hi-Res Lossless (24-bit / 96kHz+)",
  },
  LOSSLESS: {
    className: "border-emerald-400/50 bg-emerald-400/15 text-emerald-300",
    title: "CD Lossless (16-bit / 44.1kHz)",
  },
};

const NEUTRAL = { className: "border-white/15 bg-white/5 text-ui-subdued", title: "Ad-Free High Quality Audio" };

export default function QualityBadge({ tier, compact = false, onClick }: QualityBadgeProps) {
  const style = TIER_STYLES[tier] ?? NEUTRAL;
  const className = `inline-flex items-center gap-1 rounded-full border px-2 py-0.5 font-bold uppercase tracking-widest ${
    compact ? "text-[9px]" : "text-[10px]"
  } ${style.className}`;
  const content = (
    <>
      {tier === "HI-RES" && <span className="h-1.5 w-1.5 animate-pulse rounded-full bg-amber-400" />}
      {tier}
    </>
  );
  if (onClick) {
    return (
      <button type="button" title={style.title} onClick={onClick} className={`${className} hover:brightness-125`}>
        {content}
      </button>
    );
  }
  return (
    <span title={style.title} className={className}>
      {content}
    </span>
  );
}
