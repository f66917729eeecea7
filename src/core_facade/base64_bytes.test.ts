import { describe, expect, test } from 'vitest';
import { bytesFromBase64 } from './base64_bytes';

const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);
const texts = [
  ['every byte value', Buffer.from(everyByte).toString('base64')],
  ['no padding', 'AGFzbQEA'],
  ['one padding sign', 'AGFzbQE='],
  ['two padding signs', 'AGFzbQ=='],
  ['nothing', ''],
] as const;

type Decoder = NonNullable<Parameters<typeof bytesFromBase64>[1]>;
const decoders: [string, Decoder][] = [['through atob', {}]];
// The engine's own decoder, where it has one, must agree with the fallback.
if ('fromBase64' in Uint8Array) decoders.push(['natively', Uint8Array as Decoder]);

describe.each(decoders)('bytes from base64 %s', (_, native) => {
  test.each(texts)('%s', (_, text) => {
    expect([...bytesFromBase64(text, native)]).toEqual([...Buffer.from(text, 'base64')]);
  });

  test('text that is not base64 is refused', () => {
    expect(() => bytesFromBase64('AG*z', native)).toThrow();
  });
});
