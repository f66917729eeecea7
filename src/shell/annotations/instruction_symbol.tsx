import type { ComponentChildren } from 'preact';
import type { AnnotationCommands } from '../../core_facade/annotations';
import type { LadderElement, LadderProgram } from '../../core_facade/records';
import { describedAddressOf, symbolOf } from './address_names';
import { SymbolFields } from './symbol_fields';

/** The Name and Description fields of the selected instruction's address, if it has one. */
export function instructionSymbolFields(
  element: LadderElement,
  program: LadderProgram | undefined,
  annotations: AnnotationCommands,
  onRenamed: () => void,
): ComponentChildren {
  const address = describedAddressOf(element);
  if (address === undefined) return undefined;
  return (
    <SymbolFields
      key={address}
      address={address}
      symbol={symbolOf(program?.symbols, address)}
      symbols={program?.symbols}
      onSetSymbol={(name, description) => annotations.setSymbol(address, name, description)}
      annotations={annotations}
      onRenamed={onRenamed}
    />
  );
}
