import { useLayoutEffect } from 'preact/hooks';
import { useCommittedChange } from '../committed_change';

/**
 * A text field that commits on Enter or when it loses the focus. `commit` returns whether it
 * took the text; a text it refused is replaced at once by the value shown before. While the
 * field has the focus, new values from scans do not overwrite what the user is typing.
 */
export function ValueField({
  value,
  label,
  commit,
}: {
  readonly value: string;
  readonly label: string;
  readonly commit: (text: string) => boolean;
}) {
  const field = useCommittedChange<HTMLInputElement>((input) => {
    if (!commit(input.value)) input.value = value;
  });
  useLayoutEffect(() => {
    const input = field.current;
    if (input !== null && input.ownerDocument.activeElement !== input) input.value = value;
  }, [value]);
  return (
    <input
      ref={field}
      class="data-field"
      type="text"
      aria-label={label}
      defaultValue={value}
      onBlur={(event) => {
        // A value that arrived while the field had the focus shows once the user leaves it.
        event.currentTarget.value = value;
      }}
      onKeyDown={(event) => {
        if (event.key === 'Enter') event.currentTarget.blur();
      }}
    />
  );
}
