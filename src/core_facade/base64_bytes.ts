interface NativeBase64 {
  fromBase64?(text: string): Uint8Array;
}

/**
 * The bytes that base64 text stands for: decoded natively where the engine offers
 * `Uint8Array.fromBase64`, which is several times faster on the core's WebAssembly, else through
 * `atob`. Throws a `SyntaxError` (or a `DOMException` of that name) for text that is not base64.
 */
export function bytesFromBase64(text: string, native: NativeBase64 = Uint8Array as NativeBase64): Uint8Array {
  if (native.fromBase64 !== undefined) return native.fromBase64(text);
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}
