// The browser side of the Electron part is generated from events.js and
// electron/src/ (tools/build-electron.js): the files in the package must be
// what the build writes now.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { electronFiles } from '../tools/build-electron.js';

test('electron/page.cjs and the preloads are up to date with their sources (npm run build)', () => {
  for (const [path, text] of electronFiles()) {
    const file = fileURLToPath(new URL(`../${path}`, import.meta.url));
    assert.ok(readFileSync(file, 'utf8') === text, `${path} is stale: run npm run build`);
  }
});

test('the sandboxed preload requires only electron', () => {
  const source = readFileSync(fileURLToPath(new URL('../electron/default-preload.cjs', import.meta.url)), 'utf8');
  assert.deepEqual([...source.matchAll(/require\(\s*'([^']*)'/g)].map((match) => match[1]), ['electron']);
});
