import { useEffect, useLayoutEffect, useRef, useState } from 'preact/hooks';
import { shortcutText } from './edit_keys';

export interface RungMenuActions {
  readonly onInsertAbove: () => void;
  readonly onInsertBelow: () => void;
  readonly onDuplicate: () => void;
  readonly onMoveUp: () => void;
  readonly onMoveDown: () => void;
  readonly onDelete: () => void;
  /** A press outside the menu, or after any entry. */
  readonly onClose: () => void;
}

export interface RungMenuProps extends RungMenuActions {
  /** Where the badge was clicked, in window coordinates. */
  readonly x: number;
  readonly y: number;
}

const entries = (props: RungMenuActions): readonly [string, () => void, string | undefined][] => [
  ['Insert rung above', props.onInsertAbove, undefined],
  ['Insert rung below', props.onInsertBelow, undefined],
  ['Duplicate rung', props.onDuplicate, shortcutText.duplicateRung],
  ['Move rung up', props.onMoveUp, shortcutText.moveRungUp],
  ['Move rung down', props.onMoveDown, shortcutText.moveRungDown],
  ['Delete rung', props.onDelete, shortcutText.delete],
];

/** The small menu of a selected rung, opened from its number badge. */
export function RungMenu(props: RungMenuProps) {
  const menu = useRef<HTMLDivElement>(null);
  const { onClose } = props;
  // Opened near the window's bottom or right edge, the menu moves up or left so it shows whole.
  const [place, setPlace] = useState({ left: props.x, top: props.y });
  useLayoutEffect(() => {
    const box = menu.current?.getBoundingClientRect();
    if (box === undefined) return;
    setPlace({
      left: Math.max(0, Math.min(props.x, window.innerWidth - box.width)),
      top: Math.max(0, Math.min(props.y, window.innerHeight - box.height)),
    });
  }, [props.x, props.y]);
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      if (!(event.target instanceof Node) || !menu.current?.contains(event.target)) onClose();
    };
    window.addEventListener('mousedown', onPress, true);
    return () => window.removeEventListener('mousedown', onPress, true);
  }, [onClose]);
  return (
    <div
      ref={menu}
      class="rung-menu"
      role="menu"
      style={{
        position: 'fixed',
        left: `${place.left}px`,
        top: `${place.top}px`,
        zIndex: 50,
        display: 'flex',
        flexDirection: 'column',
        padding: '4px',
        background: 'var(--bg-panel)',
        border: '1px solid var(--border-color)',
        borderRadius: '4px',
        boxShadow: 'var(--shadow-md)',
      }}
    >
      {entries(props).map(([label, run, keys]) => (
        <button
          key={label}
          class="btn btn-sm"
          role="menuitem"
          title={keys}
          style={{ textAlign: 'left', margin: '1px 0' }}
          onClick={() => {
            run();
            onClose();
          }}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
