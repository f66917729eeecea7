import { describe, expect, test } from 'vitest';
import { rovingIndex } from './roving_index';

describe('the roving focus among the tools', () => {
  test.each<[string, number, number, number | undefined]>([
    ['ArrowRight', 0, 5, 1],
    ['ArrowDown', 3, 5, 4],
    ['ArrowRight', 4, 5, 4],
    ['ArrowLeft', 2, 5, 1],
    ['ArrowUp', 0, 5, 0],
    ['Home', 3, 5, 0],
    ['End', 1, 5, 4],
    ['Enter', 1, 5, undefined],
    ['ArrowRight', 0, 0, undefined],
  ])('%s from %i of %i goes to %s', (key, current, count, next) => {
    expect(rovingIndex(key, current, count)).toBe(next);
  });
});
