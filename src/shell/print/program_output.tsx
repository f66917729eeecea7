import type { ComponentChildren } from 'preact';
import { useRef, useState } from 'preact/hooks';
import type { EngineState } from '../../core_facade/engine_state';
import type { LadderProgram } from '../../core_facade/records';
import { shortcutText, useEditKeys } from '../edit_keys';
import { useEscapeToCancel } from '../escape_to_cancel';
import { offerDownload } from '../program_export';
import { diagramPicture, type PictureContent } from './diagram_picture';
import type { PictureFormat } from './picture_rules';
import { printProgram, type PrintProgress } from './print_job';

/** What the program manager shows for printing and pictures: its buttons, and what they open. */
export interface ProgramOutput {
  readonly buttons: ComponentChildren;
  readonly views: ComponentChildren;
}

/**
 * "Print…" (and Ctrl+P) and "Export Picture…" for the program on screen: the print's progress
 * while its pages are prepared, with a Cancel, and the choice of what picture to export.
 */
export function useProgramOutput(
  program: LadderProgram | undefined,
  state: EngineState,
  selectedRung: number | undefined,
): ProgramOutput {
  const [progress, setProgress] = useState<PrintProgress | undefined>(undefined);
  const cancelled = useRef(false);
  const [pictureOpen, setPictureOpen] = useState(false);
  const [failure, setFailure] = useState<string | undefined>(undefined);

  const print = () => {
    if (program === undefined || progress !== undefined) return;
    cancelled.current = false;
    setFailure(undefined);
    printProgram(program, setProgress, () => cancelled.current)
      .catch((error: unknown) => setFailure(`The program was not printed: ${String(error)}`))
      .finally(() => setProgress(undefined));
  };

  useEditKeys((action) => {
    if (action !== 'print') return false;
    print();
  });

  const exportPicture = (content: PictureContent, format: PictureFormat) => {
    if (program === undefined) return;
    setPictureOpen(false);
    diagramPicture(program, state, content, format).then(offerDownload, (error: unknown) =>
      setFailure(`The picture was not made: ${String(error)}`),
    );
  };

  const buttons =
    program === undefined ? null : (
      <>
        <button
          class="btn btn-sm"
          style={{ marginLeft: '8px' }}
          title={`Print (${shortcutText.print})`}
          onClick={print}
        >
          Print…
        </button>
        <button class="btn btn-sm" style={{ marginLeft: '8px' }} onClick={() => setPictureOpen(true)}>
          Export Picture…
        </button>
      </>
    );
  const views = (
    <>
      {progress !== undefined && progress.done < progress.total && (
        <div class="print-progress rename-dialog" role="status">
          <h4>Preparing to print</h4>
          <progress max={progress.total} value={progress.done} />
          <span>
            Page {progress.done} of {progress.total}
          </span>
          <div class="dialog-actions">
            <button class="btn" onClick={() => (cancelled.current = true)}>
              Cancel
            </button>
          </div>
        </div>
      )}
      {pictureOpen && program !== undefined && (
        <PictureDialog selectedRung={selectedRung} onExport={exportPicture} onCancel={() => setPictureOpen(false)} />
      )}
      {failure !== undefined && (
        <div class="store-failure" role="alert">
          <span>{failure}</span>
          <button class="btn-icon" title="Dismiss" onClick={() => setFailure(undefined)}>
            ×
          </button>
        </div>
      )}
    </>
  );
  return { buttons, views };
}

interface PictureDialogProps {
  readonly selectedRung: number | undefined;
  readonly onExport: (content: PictureContent, format: PictureFormat) => void;
  readonly onCancel: () => void;
}

const pictureField = { display: 'flex', alignItems: 'center', gap: '8px' } as const;

/** What to export: the whole diagram or the selected rung, as SVG or PNG. */
function PictureDialog({ selectedRung, onExport, onCancel }: PictureDialogProps) {
  const [whole, setWhole] = useState(selectedRung === undefined);
  const [format, setFormat] = useState<PictureFormat>('svg');
  useEscapeToCancel(onCancel);
  return (
    <div class="rename-dialog picture-dialog">
      <h4>Export Picture</h4>
      <label style={pictureField}>
        Content
        <select
          class="picture-content"
          style={{ flex: 1 }}
          value={whole ? 'whole' : 'rung'}
          onChange={(event) => setWhole(event.currentTarget.value === 'whole')}
        >
          <option value="whole">Whole diagram</option>
          {selectedRung !== undefined && <option value="rung">Rung {selectedRung + 1}</option>}
        </select>
      </label>
      <label style={pictureField}>
        Format
        <select
          class="picture-format"
          style={{ flex: 1 }}
          value={format}
          onChange={(event) => setFormat(event.currentTarget.value === 'png' ? 'png' : 'svg')}
        >
          <option value="svg">SVG</option>
          <option value="png">PNG, twice the screen's resolution</option>
        </select>
      </label>
      <div class="dialog-actions">
        <button
          class="btn"
          onClick={() => onExport(whole || selectedRung === undefined ? {} : { rung: selectedRung }, format)}
        >
          Export
        </button>
        <button class="btn" onClick={onCancel}>
          Cancel
        </button>
      </div>
    </div>
  );
}
