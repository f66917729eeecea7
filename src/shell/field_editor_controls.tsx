import type { ComponentChildren } from 'preact';
import { useContext, useLayoutEffect, useRef } from 'preact/hooks';
import { listEntryText, listEntryValue, numberEntryValue } from './config_panel_fields';
import { AddressEntryContext } from './annotations/address_entry';
import { isAddressField } from './annotations/address_names';
import { useCommittedChange } from './committed_change';

// The four field kinds of the properties editors. Each reports the stored value of every change
// at once; none keeps state of its own beyond what the browser keeps in the control.

export function ConfigGroup({ title, children }: { readonly title: string; readonly children: ComponentChildren }) {
  return (
    <div class="config-group">
      <div class="config-group-header">{title}</div>
      <div class="config-group-content">{children}</div>
    </div>
  );
}

interface FieldFrame {
  readonly label: string;
  readonly id: string;
  /** Form name; some controls have none. */
  readonly name?: string;
}

function Field({
  label,
  id,
  children,
}: {
  readonly label: string;
  readonly id: string;
  readonly children: ComponentChildren;
}) {
  return (
    <div class="config-field">
      <label for={id}>{label}</label>
      {children}
    </div>
  );
}

export function TextField({
  label,
  id,
  name,
  value,
  placeholder,
  onChange,
}: FieldFrame & { readonly value: string; readonly placeholder?: string; readonly onChange: (text: string) => void }) {
  // An address field offers the program's symbols and, once committed, takes a name for its address.
  const entry = useContext(AddressEntryContext);
  const addressEntry = entry !== undefined && isAddressField(name) ? entry : undefined;
  // Only a committed text is taken for a name: typed key by key, "MOTOR" on the way to "MOTOR_1" stays text.
  const field = useCommittedChange<HTMLInputElement>((input) => {
    if (addressEntry === undefined) return;
    const address = addressEntry.resolve(input.value);
    if (address !== input.value) onChange(address);
  });
  return (
    <Field label={label} id={id}>
      <input
        ref={field}
        type="text"
        id={id}
        name={name}
        value={value}
        placeholder={placeholder}
        list={addressEntry?.listId}
        onInput={(event) => onChange(event.currentTarget.value)}
      />
    </Field>
  );
}

/**
 * A numeric entry. The control is rewritten only when its content no longer reads as the stored
 * value, so partial entries such as "-" or "1e" survive while the user types; once the field
 * loses focus it shows the stored value (0 for an empty or unreadable entry).
 */
export function NumberField({
  label,
  id,
  name,
  value,
  onChange,
}: FieldFrame & { readonly value: number; readonly onChange: (n: number) => void }) {
  const input = useRef<HTMLInputElement>(null);
  useLayoutEffect(() => {
    const control = input.current;
    if (control === null) return;
    const focused = control.ownerDocument.activeElement === control;
    if (!focused || numberEntryValue(control.value) !== value) control.value = String(value);
  });
  return (
    <Field label={label} id={id}>
      <input
        ref={input}
        type="number"
        id={id}
        name={name}
        onInput={(event) => onChange(numberEntryValue(event.currentTarget.value))}
        onBlur={(event) => {
          event.currentTarget.value = String(value);
        }}
      />
    </Field>
  );
}

export interface ChoiceOption {
  readonly value: string;
  readonly text: string;
}

/** Options whose text equals their value. */
export function plainOptions(values: readonly string[]): readonly ChoiceOption[] {
  return values.map((value) => ({ value, text: value }));
}

/**
 * A drop-down. A stored value that is none of the options selects nothing and stays in the
 * record until the user picks an option.
 */
export function ChoiceField({
  label,
  id,
  name,
  value,
  options,
  onChange,
}: FieldFrame & {
  readonly value: string;
  readonly options: readonly ChoiceOption[];
  readonly onChange: (picked: string) => void;
}) {
  const select = useRef<HTMLSelectElement>(null);
  useLayoutEffect(() => {
    const control = select.current;
    if (control === null) return;
    const index = options.findIndex((option) => option.value === value);
    control.selectedIndex = index;
  });
  return (
    <Field label={label} id={id}>
      <select ref={select} id={id} name={name} onChange={(event) => onChange(event.currentTarget.value)}>
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.text}
          </option>
        ))}
      </select>
    </Field>
  );
}

/**
 * A comma-separated list. Like the numeric entry, the field is rewritten only when its content no
 * longer reads as the stored list, so a comma just typed stays until the field loses focus.
 */
export function ListField({
  label,
  id,
  name,
  value,
  onChange,
}: FieldFrame & { readonly value: unknown; readonly onChange: (list: string[]) => void }) {
  const input = useRef<HTMLInputElement>(null);
  const shown = listEntryText(value);
  useLayoutEffect(() => {
    const control = input.current;
    if (control === null) return;
    const focused = control.ownerDocument.activeElement === control;
    if (!focused || listEntryText(listEntryValue(control.value)) !== shown) control.value = shown;
  });
  return (
    <Field label={label} id={id}>
      <input
        ref={input}
        type="text"
        id={id}
        name={name}
        onInput={(event) => onChange(listEntryValue(event.currentTarget.value))}
        onBlur={(event) => {
          event.currentTarget.value = shown;
        }}
      />
    </Field>
  );
}
