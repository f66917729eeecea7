import { describe, expect, test } from 'vitest';
import type { SymbolEntry } from '../../core_facade/records';
import { mergeQuestionText } from './merge_question';

describe('the question before a merge', () => {
  test.each<[string, readonly SymbolEntry[], string]>([
    ['no symbols: only the uses', [], 'Every use of I:0/1 becomes I:0/2.'],
    [
      'both named: the target keeps its own and the source loses its',
      [
        { address: 'I:0/1', name: 'OLD_PB', description: '' },
        { address: 'I:0/2', name: 'START_PB', description: 'Start' },
      ],
      'Every use of I:0/1 becomes I:0/2. I:0/2 keeps its symbol (START_PB); the symbol of I:0/1 (OLD_PB) is dropped.',
    ],
    [
      'only the source named: it moves',
      [{ address: 'I:0/1', name: 'OLD_PB', description: '' }],
      'Every use of I:0/1 becomes I:0/2. I:0/2 takes the symbol of I:0/1 (OLD_PB).',
    ],
    [
      'a description alone is quoted',
      [
        { address: 'I:0/1', name: '', description: 'Spare input' },
        { address: 'I:0/2', name: '', description: 'Start' },
      ],
      'Every use of I:0/1 becomes I:0/2. I:0/2 keeps its symbol ("Start"); the symbol of I:0/1 ("Spare input") is dropped.',
    ],
    [
      'only the target named: nothing to say about symbols',
      [{ address: 'I:0/2', name: 'START_PB', description: '' }],
      'Every use of I:0/1 becomes I:0/2.',
    ],
  ])('%s', (_, symbols, detail) => {
    expect(mergeQuestionText('I:0/1', 'I:0/2', symbols)).toEqual({ question: 'Merge I:0/1 into I:0/2?', detail });
  });
});
