// Recorded speech for the tests that run the built helper: where the helper and
// the feeder are, the recordings and their transcripts, a private sound server
// playing them (scripts/sound-server), and the word matching of the process
// tests.
//
// VORNIC_SPEECH_HELPER names the helper (default: build/src/vornic-speech of
// the checkout) and VORNIC_FEED_PIPE the feeder (default: tests/feed-pipe of
// the same build).
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../..', import.meta.url));
export const helper = process.env.VORNIC_SPEECH_HELPER || join(root, 'build/src/vornic-speech');
const feedPipe = process.env.VORNIC_FEED_PIPE || join(dirname(dirname(helper)), 'tests/feed-pipe');
const soundServer = join(root, 'scripts/sound-server');
// The recordings' folder, as the build and the scripts know it.
const librivox = readFileSync(join(root, 'scripts/data-paths'), 'utf8').match(/^VORNIC_LIBRIVOX_DIR=(.*)$/m)[1];
export const recording = 'sense_and_sensibility_01_austen_64kb-0880';
// A second sentence, for a second phrase.
export const nextRecording = 'sense_and_sensibility_01_austen_64kb-0890';

// A missing build or recording is a failure, not a reason to skip.
for (const program of [helper, feedPipe]) accessSync(program, constants.X_OK);

/** The words of a recording's transcript. */
export const transcriptOf = (name) =>
  readFileSync(join(librivox, 'transcription'), 'utf8')
    .split('\n')
    .find((line) => line.includes(`(${name})`))
    .replace(/<\/?s>|\(.*\)/g, '')
    .trim()
    .split(/\s+/);
export const wav = (name) => join(librivox, `${name}.wav`);

/**
 * Runs body with PULSE_SERVER set to a fresh private sound server whose
 * microphone plays items (WAV paths and silence:SECONDS: scripts/sound-server
 * feed), then silence until the end. body gets the server's PULSE_SERVER value.
 */
export async function withSpeech(items, body) {
  const dir = mkdtempSync(join(tmpdir(), 'vornic-node-sound-'));
  const saved = process.env.PULSE_SERVER;
  let feeder;
  try {
    const server = execFileSync(soundServer, ['start', dir], {
      encoding: 'utf8',
      stdio: ['ignore', 'pipe', 'inherit'],
    }).split('\n')[0];
    process.env.PULSE_SERVER = server;
    // The script execs the feeder, so the child is feed-pipe itself.
    feeder = spawn(soundServer, ['feed', dir, ...items], {
      stdio: 'ignore',
      env: { ...process.env, VORNIC_FEED_PIPE: feedPipe },
    });
    return await body(server);
  } finally {
    if (feeder && feeder.exitCode === null && feeder.signalCode === null) {
      feeder.kill('SIGTERM');
      await once(feeder, 'exit');
    }
    execFileSync(soundServer, ['stop', dir], { stdio: 'ignore' });
    if (saved === undefined) delete process.env.PULSE_SERVER;
    else process.env.PULSE_SERVER = saved;
    rmSync(dir, { recursive: true, force: true });
  }
}

/** How many clients record from the sound server's microphone now. */
export function recordStreams(server) {
  const listing = execFileSync('pactl', ['list', 'short', 'source-outputs'], {
    encoding: 'utf8',
    env: { ...process.env, PULSE_SERVER: server },
  });
  return listing.split('\n').filter(Boolean).length;
}

/**
 * The most expected words the text holds in order (a longest common
 * subsequence), as the process tests count: a misheard word costs only itself.
 */
export function wordsInOrder(text, expected) {
  let row = new Array(expected.length + 1).fill(0);
  for (const word of text.toLowerCase().split(/\s+/)) {
    const next = [0];
    for (let j = 0; j < expected.length; j += 1) {
      next.push(word === expected[j] ? row[j] + 1 : Math.max(row[j + 1], next[j]));
    }
    row = next;
  }
  return row[expected.length];
}
