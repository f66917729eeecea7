import { useRef, useState } from 'preact/hooks';
import { toolCategories, toolTable, type ToolEntry } from './instruction_toolbar_tools';
import { ToolIcon } from './toolbar_icons';
import { rovingIndex } from './keyboard/roving_index';

export interface InstructionToolbarProps {
  readonly onToolClick: (toolId: string) => void;
}

const categories = toolCategories(toolTable);
const tools = categories.flatMap((category) => category.tools);

/** A tool drag carries only the tool id, and only as a copy: the tool stays in the palette. */
function startToolDrag(tool: ToolEntry, event: DragEvent): void {
  if (event.dataTransfer === null) return;
  event.dataTransfer.setData('text/plain', tool.id);
  event.dataTransfer.effectAllowed = 'copy';
}

/**
 * The palette of new instructions; it knows nothing of the program and only reports tool ids.
 * The tools are one stop of the Tab order: the arrows move between them, Enter or Space adds one.
 */
export function InstructionToolbar({ onToolClick }: InstructionToolbarProps) {
  const [current, setCurrent] = useState(0);
  const items = useRef<(HTMLDivElement | null)[]>([]);
  const onKeyDown = (tool: ToolEntry, index: number, event: KeyboardEvent) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      event.stopPropagation();
      onToolClick(tool.id);
      return;
    }
    const next = rovingIndex(event.key, index, tools.length);
    if (next === undefined) return;
    // The arrows here move between tools, not the diagram's selection.
    event.preventDefault();
    event.stopPropagation();
    setCurrent(next);
    items.current[next]?.focus();
  };
  return (
    <div class="toolbar" role="navigation" aria-label="Instructions">
      {categories.map((category) => (
        <div key={category.name}>
          <h3 aria-level={2}>{category.name}</h3>
          <div class="tool-group" role="group" aria-label={category.name}>
            {category.tools.map((tool) => {
              const index = tools.indexOf(tool);
              return (
                <div
                  key={tool.id}
                  ref={(element) => {
                    items.current[index] = element;
                  }}
                  class="tool-item"
                  role="button"
                  tabIndex={index === current ? 0 : -1}
                  title={`Add ${tool.label} to the selected rung (Enter)`}
                  draggable={true}
                  onClick={(event) => {
                    // A click leaves the focus where a click on the palette always left it, so
                    // that the arrows go on moving the diagram's selection; keys never click.
                    event.currentTarget.blur();
                    onToolClick(tool.id);
                  }}
                  onDragEnd={(event) => event.currentTarget.blur()}
                  onKeyDown={(event) => onKeyDown(tool, index, event)}
                  onFocus={() => setCurrent(index)}
                  onDragStart={(event) => startToolDrag(tool, event)}
                >
                  <div class="tool-icon" aria-hidden="true">
                    <ToolIcon name={tool.icon} />
                  </div>
                  <span class="tool-label">{tool.label}</span>
                </div>
              );
            })}
          </div>
        </div>
      ))}
    </div>
  );
}
