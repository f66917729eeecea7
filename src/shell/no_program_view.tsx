/** What the canvas area shows while no program is loaded. */
export function NoProgramView() {
  return (
    <div class="no-program">
      <div style={{ textAlign: 'center' }}>
        <div style={{ fontSize: '48px', marginBottom: '16px', opacity: 0.3 }}>⚡</div>
        <div>No program loaded</div>
        <div style={{ fontSize: '12px', marginTop: '8px', color: 'var(--text-muted)' }}>
          Click "▶ Start" to create a new program or open an existing one
        </div>
      </div>
    </div>
  );
}
