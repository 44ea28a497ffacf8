#!/usr/bin/env node
// Measures how long the helper's running transcript stays unchanged before it
// changes again, and whether that change appends words or revises ones already
// shown: the figures behind the pause after which the package makes a phrase
// final. It plays recorded speech through a private sound server (LibriVox
// recordings and flite sentences, each followed by silence) into the built
// helper and prints the distribution of those stable spans.
//
//   node tools/measure-pause.js [rounds]
// VORNIC_SPEECH_HELPER and VORNIC_FEED_PIPE as for test/end-to-end.test.js.
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const helper = process.env.VORNIC_SPEECH_HELPER || join(root, 'build/src/vornic-speech');
const feedPipe = process.env.VORNIC_FEED_PIPE || join(dirname(dirname(helper)), 'tests/feed-pipe');
const soundServer = join(root, 'scripts/sound-server');
const librivox = readFileSync(join(root, 'scripts/data-paths'), 'utf8').match(/^VORNIC_LIBRIVOX_DIR=(.*)$/m)[1];
const rounds = Number(process.argv[2] ?? 2);

const sentences = [
  'please send the report to the team before friday',
  'what time does the meeting start tomorrow morning',
  'remind me to call my sister at six',
  'the weather was cold and the roads were closed',
  'open the window and turn off the lights',
];

const work = mkdtempSync(join(tmpdir(), 'vornic-pause-'));
const recordings = readdirSync(librivox)
  .filter((name) => name.endsWith('.wav'))
  .map((name) => join(librivox, name));
sentences.forEach((text, i) => {
  const raw = join(work, `flite-${i}.wav`);
  const wav = join(work, `sentence-${i}.wav`);
  execFileSync('flite', ['-voice', i % 2 ? 'rms' : 'slt', '-t', text, '-o', raw]);
  execFileSync('sox', [raw, '-r', '16000', '-c', '1', '-b', '16', wav]);
});
const clips = [...recordings, ...sentences.map((_, i) => join(work, `sentence-${i}.wav`))];

const seconds = (items) =>
  items.reduce(
    (sum, item) =>
      sum +
      (item.startsWith('silence:')
        ? Number(item.slice(8))
        : Number(execFileSync('soxi', ['-D', item], { encoding: 'utf8' }))),
    0,
  );

const words = (text) => text.split(/\s+/).filter(Boolean);

async function session(items) {
  const dir = join(work, `server-${Math.random().toString(36).slice(2)}`);
  const server = execFileSync(soundServer, ['start', dir], {
    encoding: 'utf8',
  }).split('\n')[0];
  const env = { ...process.env, PULSE_SERVER: server };
  const feeder = spawn(soundServer, ['feed', dir, ...items], {
    stdio: 'ignore',
    env: { ...env, VORNIC_FEED_PIPE: feedPipe },
  });
  const child = spawn(helper, ['en-US'], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const events = [];
  const t0 = performance.now();
  createInterface({ input: child.stdout }).on('line', (line) => {
    const event = JSON.parse(line);
    if (event.type === 'result') events.push({ t: (performance.now() - t0) / 1000, text: event.text });
  });
  // feed-pipe plays silence after its items until it is ended.
  await new Promise((resolve) => setTimeout(resolve, (seconds(items) + 1) * 1000));
  child.stdin.write('stop\n');
  await new Promise((resolve) => child.on('close', resolve));
  feeder.kill();
  execFileSync(soundServer, ['stop', dir]);
  return events;
}

// Stable spans: from a change of the text to its next change.
const appended = [];
const revised = [];
for (let round = 0; round < rounds; round += 1) {
  const items = clips.flatMap((clip) => [clip, 'silence:2.5']);
  const events = await session(['silence:0.5', ...items]);
  let since = null;
  for (const event of events) {
    if (since && event.text === since.text) continue;
    if (since) {
      const before = words(since.text);
      const after = words(event.text);
      const kept = before.every((word, i) => after[i] === word);
      (kept ? appended : revised).push({ span: event.t - since.t, from: since.text, to: event.text });
    }
    since = event;
  }
  console.log(`round ${round + 1}: ${events.length} result events; final: ${events.at(-1)?.text}`);
}
rmSync(work, { recursive: true, force: true });

const quantile = (list, q) => {
  const sorted = list.map((entry) => entry.span).sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};
for (const [name, list] of [['followed by appended words', appended], ['followed by a revision', revised]]) {
  const f = (q) => quantile(list, q).toFixed(2);
  console.log(
    `${name}: ${list.length} spans; median ${f(0.5)} s, p90 ${f(0.9)} s, p99 ${f(0.99)} s, max ${f(1)} s`,
  );
}
// The spans that a pause would end, by length: inside speech they split a
// sentence; the silences between the clips are the pauses to find.
const buckets = [0.3, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, Infinity];
for (const [name, list] of [['appended', appended], ['revised', revised]]) {
  let from = 0;
  const counts = buckets.map((to) => {
    const n = list.filter((entry) => entry.span >= from && entry.span < to).length;
    const label = `${from}-${to === Infinity ? '' : to} s: ${n}`;
    from = to;
    return label;
  });
  console.log(`${name} spans by length: ${counts.join(', ')}`);
}
const inSpeech = appended.filter((entry) => entry.span < 2).map((entry) => entry.span);
console.log(`longest unchanged span inside speech (under 2 s): ${Math.max(...inSpeech).toFixed(2)} s`);
const longRevised = revised.filter((entry) => entry.span > 0.5).sort((a, b) => b.span - a.span);
for (const entry of longRevised.slice(0, 10)) {
  console.log(`  revised after ${entry.span.toFixed(2)} s: "${entry.from.slice(-60)}" -> "${entry.to.slice(-60)}"`);
}
