import { useRef } from 'preact/hooks';

export interface OpenFileButtonProps {
  /** The file the user chose in the system's file chooser. */
  readonly onOpen: (file: File) => void;
  /** The file types the chooser offers. */
  readonly accept?: string;
}

/** "Open File…": the system's file chooser for program documents. */
export function OpenFileButton({ onOpen, accept = '.json' }: OpenFileButtonProps) {
  const chooser = useRef<HTMLInputElement>(null);
  return (
    <>
      <button class="btn btn-sm" style={{ marginLeft: '8px' }} onClick={() => chooser.current?.click()}>
        Open File…
      </button>
      <input
        ref={chooser}
        type="file"
        accept={accept}
        style={{ display: 'none' }}
        onChange={(event) => {
          const file = event.currentTarget.files?.[0];
          // Cleared, so that choosing the same file again opens it again.
          event.currentTarget.value = '';
          if (file !== undefined) onOpen(file);
        }}
      />
    </>
  );
}
