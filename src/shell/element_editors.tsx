import type { VNode } from 'preact';
import type { LadderElement } from '../core_facade/records';
import { textShown, withConditionMember, withMember, withoutMember } from './config_panel_fields';
import {
  ChoiceField,
  ConfigGroup,
  ListField,
  NumberField,
  TextField,
  plainOptions,
  type ChoiceOption,
} from './field_editor_controls';

// The twelve editors, one per kind of instruction. Each field turns one change into a whole new
// record: a copy of the element with one member replaced (or removed where noted).

export interface EditorProps {
  readonly element: LadderElement;
  readonly onUpdate: (element: LadderElement) => void;
}

type Members = Readonly<Record<string, unknown>>;

function member(element: LadderElement, name: string): unknown {
  return (element as Members)[name];
}

/** A number as its field shows it: absent is 0, and a coil's boolean target shows as 1 or 0. */
function numberShown(element: LadderElement, name: string): number {
  const value = member(element, name);
  if (typeof value === 'boolean') return value ? 1 : 0;
  return typeof value === 'number' ? value : 0;
}

function choiceShown(element: LadderElement, name: string): string {
  const value = member(element, name);
  return typeof value === 'string' ? value : '';
}

/** The editor's bindings of one element: each reads a member and writes it into a new record. */
function bind({ element, onUpdate }: EditorProps) {
  const set = (name: string) => (value: unknown) => onUpdate(withMember(element, name, value));
  return {
    text: (name: string) => ({ value: textShown(element, name), onChange: set(name) }),
    number: (name: string) => ({ value: numberShown(element, name), onChange: set(name) }),
    choice: (name: string) => ({ value: choiceShown(element, name), onChange: set(name) }),
    list: (name: string) => ({ value: member(element, name), onChange: set(name) }),
  };
}

const comparisonOperators = plainOptions(['==', '!=', '>', '<', '>=', '<=']);
const edgeDetection: readonly ChoiceOption[] = [
  { value: 'None', text: 'None' },
  { value: 'RISING', text: 'Rising Edge' },
  { value: 'FALLING', text: 'Falling Edge' },
  { value: 'BOTH', text: 'Both Edges' },
];

function ContactEditor(props: EditorProps) {
  const { element, onUpdate } = props;
  const field = bind(props);
  const condition = member(element, 'condition');
  const hasCondition = typeof condition === 'object' && condition !== null;
  const edgeType = member(element, 'edgeType');
  return (
    <>
      <ConfigGroup title="Basic Configuration">
        <ChoiceField
          label="Contact Type"
          id="contactType"
          name="contactType"
          options={plainOptions(['NO', 'NC'])}
          {...field.choice('contactType')}
        />
        <TextField label="Address" id="address" name="address" {...field.text('address')} />
        <ChoiceField
          label="Edge Detection"
          id="edgeType"
          name="edgeType"
          options={edgeDetection}
          value={typeof edgeType === 'string' ? edgeType : 'None'}
          onChange={(picked) =>
            onUpdate(picked === 'None' ? withoutMember(element, 'edgeType') : withMember(element, 'edgeType', picked))
          }
        />
      </ConfigGroup>
      {hasCondition && (
        <ConfigGroup title="Comparison Condition">
          <ChoiceField
            label="Operator"
            id="op"
            options={comparisonOperators}
            value={choiceShown(condition as LadderElement, 'op')}
            onChange={(picked) => onUpdate(withConditionMember(element, 'op', picked))}
          />
          <NumberField
            label="Value"
            id="value"
            value={numberShown(condition as LadderElement, 'value')}
            onChange={(value) => onUpdate(withConditionMember(element, 'value', value))}
          />
        </ConfigGroup>
      )}
    </>
  );
}

function CoilEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Coil Settings">
      <ChoiceField
        label="Coil Type"
        id="coilType"
        name="coilType"
        options={plainOptions(['OUTPUT', 'SET', 'RESET', 'TOGGLE', 'LATCH', 'UNLATCH'])}
        {...field.choice('coilType')}
      />
      <TextField label="Address" id="address" name="address" {...field.text('address')} />
      <NumberField label="Target Value" id="value" name="value" {...field.number('value')} />
    </ConfigGroup>
  );
}

function TimerEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Timer Settings">
      <ChoiceField
        label="Timer Type"
        id="timerType"
        name="timerType"
        options={plainOptions(['TON', 'TOF', 'TP', 'RTO'])}
        {...field.choice('timerType')}
      />
      <TextField label="Instance ID" id="instanceId" name="instanceId" {...field.text('instanceId')} />
      <NumberField label="Preset (ms)" id="preset" name="preset" {...field.number('preset')} />
      {member(props.element, 'timerType') === 'RTO' && (
        <TextField
          label="Reset Address"
          id="timerResetAddr"
          name="resetAddress"
          placeholder="Address to reset this timer"
          {...field.text('resetAddress')}
        />
      )}
    </ConfigGroup>
  );
}

function CounterEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Counter Settings">
      <ChoiceField
        label="Counter Type"
        id="counterType"
        name="counterType"
        options={plainOptions(['CTU', 'CTD', 'CTUD'])}
        {...field.choice('counterType')}
      />
      <TextField label="Instance ID" id="instanceId" name="instanceId" {...field.text('instanceId')} />
      <NumberField label="Preset" id="preset" name="preset" {...field.number('preset')} />
      <TextField label="Reset Address" id="resetAddress" name="resetAddress" {...field.text('resetAddress')} />
    </ConfigGroup>
  );
}

function GateEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Gate Settings">
      <ChoiceField
        label="Gate Type"
        id="gateType"
        name="gateType"
        options={plainOptions(['AND', 'OR', 'XOR', 'NOT', 'NAND', 'NOR'])}
        {...field.choice('gateType')}
      />
      <ListField label="Inputs (comma separated)" id="inputs" name="inputs" {...field.list('inputs')} />
      <TextField label="Output Address" id="outputAddress" name="outputAddress" {...field.text('outputAddress')} />
    </ConfigGroup>
  );
}

function BranchEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Branch Settings">
      <TextField label="Branch ID" id="branchId" name="id" {...field.text('id')} />
      <ChoiceField
        label="Logic"
        id="logic"
        name="logic"
        options={plainOptions(['AND', 'OR'])}
        {...field.choice('logic')}
      />
    </ConfigGroup>
  );
}

function MathEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Math Settings">
      <ChoiceField
        label="Operator"
        id="operator"
        name="operator"
        options={plainOptions(['ADD', 'SUB', 'MUL', 'DIV'])}
        {...field.choice('operator')}
      />
      <TextField label="Input A Address" id="inputA" name="inputA" {...field.text('inputA')} />
      <TextField label="Input B Address" id="inputB" name="inputB" {...field.text('inputB')} />
      <TextField label="Output Address" id="outputAddress" name="outputAddress" {...field.text('outputAddress')} />
    </ConfigGroup>
  );
}

function OneShotEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="One-Shot Settings">
      <TextField label="Address" id="osAddress" name="address" {...field.text('address')} />
      <ChoiceField
        label="Edge Type"
        id="edgeType"
        name="edgeType"
        options={[
          { value: 'RISING', text: 'Rising Edge' },
          { value: 'FALLING', text: 'Falling Edge' },
        ]}
        {...field.choice('edgeType')}
      />
    </ConfigGroup>
  );
}

function MoveEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Move Settings">
      <TextField label="Source Address" id="moveSource" name="source" {...field.text('source')} />
      <TextField label="Destination Address" id="moveDest" name="destination" {...field.text('destination')} />
    </ConfigGroup>
  );
}

function ScaleEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Scale Settings">
      <TextField label="Input Address" id="scaleInAddr" name="inputAddress" {...field.text('inputAddress')} />
      <TextField label="Destination Address" id="scaleDest" name="destination" {...field.text('destination')} />
      <ConfigGroup title="Input Range">
        <NumberField label="Min" id="inMin" name="inMin" {...field.number('inMin')} />
        <NumberField label="Max" id="inMax" name="inMax" {...field.number('inMax')} />
      </ConfigGroup>
      <ConfigGroup title="Output Range">
        <NumberField label="Min" id="outMin" name="outMin" {...field.number('outMin')} />
        <NumberField label="Max" id="outMax" name="outMax" {...field.number('outMax')} />
      </ConfigGroup>
    </ConfigGroup>
  );
}

function CompareEditor(props: EditorProps) {
  const field = bind(props);
  return (
    <ConfigGroup title="Compare Settings">
      <ChoiceField label="Operator" id="cmpOp" options={comparisonOperators} {...field.choice('op')} />
      <TextField label="Input A" id="cmpInputA" name="inputA" {...field.text('inputA')} />
      <TextField label="Input B" id="cmpInputB" name="inputB" {...field.text('inputB')} />
      <TextField label="Output Address" id="cmpOutAddr" name="outputAddress" {...field.text('outputAddress')} />
    </ConfigGroup>
  );
}

function NoOpEditor({ element, onUpdate }: EditorProps) {
  return (
    <ConfigGroup title="NoOp Settings">
      <TextField
        label="Comment (optional)"
        id="noopComment"
        name="comment"
        placeholder="e.g. Section separator"
        value={textShown(element, 'comment')}
        onChange={(text) =>
          onUpdate(text === '' ? withoutMember(element, 'comment') : withMember(element, 'comment', text))
        }
      />
    </ConfigGroup>
  );
}

const editors: Readonly<Record<string, (props: EditorProps) => VNode>> = {
  contact: ContactEditor,
  coil: CoilEditor,
  timer: TimerEditor,
  counter: CounterEditor,
  gate: GateEditor,
  branch: BranchEditor,
  math: MathEditor,
  oneshot: OneShotEditor,
  move: MoveEditor,
  scale: ScaleEditor,
  compare: CompareEditor,
  noop: NoOpEditor,
};

/** The editor for the element's kind; nothing for a kind this version does not know. */
export function ElementEditor(props: EditorProps) {
  const Editor = Object.hasOwn(editors, props.element.type) ? editors[props.element.type] : undefined;
  return Editor === undefined ? null : <Editor {...props} />;
}
