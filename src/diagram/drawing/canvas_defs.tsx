/** The dot grid of the background and the gradient of both rails. */
export function CanvasDefs() {
  return (
    <defs>
      <pattern id="grid" width={24} height={24} patternUnits="userSpaceOnUse">
        <circle cx={1} cy={1} r={0.6} fill="rgba(0,0,0,0.06)" />
      </pattern>
      <linearGradient id="rail-grad" x1="0%" y1="0%" x2="100%" y2="0%">
        <stop offset="0%" stop-color="#0d1922" />
        <stop offset="40%" stop-color="#1a2634" />
        <stop offset="60%" stop-color="#243447" />
        <stop offset="100%" stop-color="#0d1922" />
      </linearGradient>
    </defs>
  );
}
