import { toolCategories, toolTable, type ToolEntry } from './instruction_toolbar_tools';
import { ToolIcon } from './toolbar_icons';

export interface InstructionToolbarProps {
  readonly onToolClick: (toolId: string) => void;
}

const categories = toolCategories(toolTable);

/** A tool drag carries only the tool id, and only as a copy: the tool stays in the palette. */
function startToolDrag(tool: ToolEntry, event: DragEvent): void {
  if (event.dataTransfer === null) return;
  event.dataTransfer.setData('text/plain', tool.id);
  event.dataTransfer.effectAllowed = 'copy';
}

/** The palette of new instructions; it knows nothing of the program and only reports tool ids. */
export function InstructionToolbar({ onToolClick }: InstructionToolbarProps) {
  return (
    <div class="toolbar">
      {categories.map((category) => (
        <div key={category.name}>
          <h3>{category.name}</h3>
          <div class="tool-group">
            {category.tools.map((tool) => (
              <div
                key={tool.id}
                class="tool-item"
                draggable={true}
                onClick={() => onToolClick(tool.id)}
                onDragStart={(event) => startToolDrag(tool, event)}
              >
                <div class="tool-icon">
                  <ToolIcon name={tool.icon} />
                </div>
                <span class="tool-label">{tool.label}</span>
              </div>
            ))}
          </div>
        </div>
      ))}
    </div>
  );
}
