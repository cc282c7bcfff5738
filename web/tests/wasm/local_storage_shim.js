// A localStorage stand-in for the node-run wasm tests (node has no page storage): the same
// getItem / setItem / removeItem / key / length / clear calls, values kept as strings, and
// `localStorageShim.refuseWrites` to make setItem throw as a full quota does.
'use strict';
const values = new Map();
const shim = { refuseWrites: false };
globalThis.localStorageShim = shim;
globalThis.localStorage = {
  getItem(key) { key = String(key); return values.has(key) ? values.get(key) : null; },
  setItem(key, value) {
    if (shim.refuseWrites) {
      const error = new Error('The quota has been exceeded.');
      error.name = 'QuotaExceededError';
      throw error;
    }
    values.set(String(key), String(value));
  },
  removeItem(key) { values.delete(String(key)); },
  clear() { values.clear(); },
  key(index) { return index >= 0 && index < values.size ? Array.from(values.keys())[index] : null; },
  get length() { return values.size; },
};
