#!/usr/bin/env node
// Stands in for vornic-speech: plays the scripted output named by the first
// word of its argument (the language tag) or by FAKE_HELPER_SCRIPT, so that
// every way a helper can behave is reproducible. When FAKE_HELPER_LOG names a
// file, it records its arguments and process group, every chunk read on
// standard input, the end of that input, the signals it was told to ignore and
// the process id of any descendant it starts.
import { spawn } from 'node:child_process';
import { appendFileSync, readFileSync } from 'node:fs';

const log = (entry) => {
  if (process.env.FAKE_HELPER_LOG) {
    appendFileSync(process.env.FAKE_HELPER_LOG, `${JSON.stringify(entry)}\n`);
  }
};

const result = (text) => `${JSON.stringify({ type: 'result', text })}\n`;
const end = '{"type":"end"}\n';

// Cut inside a key, inside the bytes of one UTF-8 character and between
// lines; the last line has no line feed.
const split = Buffer.from(`${result('café')}${result('café au lait')}{"type":"end"}`);
const cuts = [12, split.indexOf(Buffer.from('é')) + 1, split.indexOf('au')];

const mebibyte = Buffer.alloc(1024 * 1024, 'x');

const scripts = {
  split: [
    ['out', split.subarray(0, cuts[0])],
    ['wait', 50],
    ['out', split.subarray(cuts[0], cuts[1])],
    ['wait', 50],
    ['out', split.subarray(cuts[1], cuts[2])],
    ['wait', 50],
    ['out', split.subarray(cuts[2])],
  ],
  'no-end': [['out', result('hello')]],
  crash: [['out', result('hello')], ['err', 'out of luck\n'], ['wait', 50], ['kill', 'SIGKILL']],
  garbage: [
    ['out', result('one')],
    ['out', 'not json\n'],
    ['out', '[1,2]\n'],
    ['out', '{"type":"result"}\n'],
    ['out', '{"type":"surprise"}\n'],
    ['out', '\r\n'],
    ['out', `${result('one two').trimEnd()}\r\n`],
    ['out', end],
  ],
  'error-then-end': [
    ['err', 'kAFAssistantErrorDomain 1107\n'],
    ['out', result('half')],
    ['out', '{"error":"network","type":"error"}\n'],
    ['out', result('ignored after the error')],
    ['out', end],
  ],
  'stop-final': [['out', result('hello')], ['untilStop'], ['out', result('hello world')], ['out', end]],
  'stop-wait': [['out', result('hello')], ['untilStop'], ['wait', 100], ['out', end]],
  // It ignores SIGTERM so that it sees its input's end, whichever comes first.
  abort: [
    ['trap', 'SIGTERM'],
    ['out', result('hello')],
    ['untilInputEnd'],
    ['out', result('too late')],
    ['out', end],
  ],
  // A helper that ignores stop, the end of its input and SIGTERM.
  deaf: [['trap', 'SIGTERM'], ['out', result('hello')], ['wait', 30000]],
  // More than 16 MiB without a line feed; the line ends only after "stop".
  overlong: [
    ['out', result('one')],
    ...Array.from({ length: 17 }, () => ['out', mebibyte]),
    ['untilStop'],
    ['out', '\n'],
    ['out', result('one two')],
    ['out', end],
  ],
  // A Latin-1 é in the middle line.
  'invalid-utf8': [
    ['out', result('one')],
    ['out', Buffer.from('{"type":"result","text":"caf\xe9"}\n', 'latin1')],
    ['out', result('one two')],
    ['out', end],
  ],
  // A wrapper whose descendant keeps the output open and ignores SIGTERM.
  descendant: [['descendant'], ['out', result('hello')], ['untilInputEnd']],
  // Its end event, then its exit, while that descendant lives on.
  'descendant-end': [['descendant'], ['out', result('hello')], ['out', end]],
  // Two phrases with a pause between them, the second ended by "stop".
  phrases: [
    ['out', result('hello')],
    ['wait', 50],
    ['out', result('hello world')],
    ['wait', 2500],
    ['out', result('hello world how')],
    ['wait', 50],
    ['out', result('hello world how are you')],
    ['untilStop'],
    ['out', result('hello world how are you today')],
    ['out', end],
  ],
  // More words soon after the first: in time for any phrase pause.
  'more-words': [['out', result('hello')], ['wait', 100], ['out', result('hello world')], ['untilStop'], ['out', end]],
  // Words already final revised: between kept words, then at the finals' end.
  revision: [
    ['out', result('he was not an ill')],
    ['wait', 2500],
    ['out', result('he was knot an ill disposed')],
    ['wait', 50],
    ['out', result('he was not and ill-disposed young man')],
    ['out', end],
  ],
  empty: [['out', result('')], ['out', end]],
  // Nobody speaks: nothing, or results without words, until its input ends
  // (the second ignores SIGTERM so that it sees that end).
  silent: [['untilInputEnd']],
  'silent-results': [['trap', 'SIGTERM'], ['out', result('')], ['wait', 50], ['out', result(' ')], ['untilInputEnd']],
  // Its end event, then it hangs, ignoring SIGTERM.
  // Words that were on their way when the host gave up on it.
  'late-words': [['trap', 'SIGTERM'], ['untilInputEnd'], ['out', result('hello')]],
  'end-hang': [['trap', 'SIGTERM'], ['out', result('hello')], ['out', end], ['wait', 30000]],
  'no-speech': [['out', '{"type":"error","error":"no-speech"}\n'], ['out', end]],
  echo: [['out', result(JSON.stringify(process.argv.slice(2)))], ['out', end]],
  // A code that the Web Speech API does not have.
  'unknown-code': [['out', '{"type":"error","error":"bad-grammar"}\n'], ['out', end]],
  // English only, as with Debian's model: other tags end at once, English on "stop".
  'offers-en': /^en(-|$)/i.test(process.argv[2] ?? '')
    ? [['untilStop'], ['out', end]]
    : [['out', '{"type":"error","error":"language-not-supported"}\n'], ['out', end]],
};

let input = '';
let inputEnded = false;
let wake = () => {};
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => {
  log({ input: chunk });
  input += chunk;
  wake();
});
process.stdin.on('end', () => {
  log({ inputEnd: true });
  inputEnded = true;
  wake();
});

const until = (condition) =>
  new Promise((resolve) => {
    wake = () => condition() && resolve();
    wake();
  });

const write = (stream, data) => new Promise((resolve) => stream.write(data, resolve));

const processGroup = (stat) => Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[2]);
log({ argv: process.argv.slice(2), group: processGroup(readFileSync('/proc/self/stat', 'utf8')) });
// FAKE_HELPER_SCRIPT names the script where the tag cannot (the Electron part validates tags).
const script = scripts[process.env.FAKE_HELPER_SCRIPT ?? (process.argv[2] ?? '').split(' ')[0]];
if (!script) {
  process.stderr.write(`fake-helper: no script for ${process.argv[2]}\n`);
  process.exit(3);
}
for (const [action, value] of script) {
  if (action === 'out') await write(process.stdout, value);
  else if (action === 'err') await write(process.stderr, value);
  else if (action === 'wait') await new Promise((resolve) => setTimeout(resolve, value));
  else if (action === 'untilStop') await until(() => input.split('\n').includes('stop'));
  else if (action === 'untilInputEnd') await until(() => inputEnded);
  else if (action === 'kill') process.kill(process.pid, value);
  else if (action === 'trap') process.on(value, () => log({ signal: value }));
  else if (action === 'descendant') {
    // It says on descriptor 3 when it ignores SIGTERM.
    const program = `process.on('SIGTERM', () => {});
      require('fs').writeSync(3, 'ready');
      setTimeout(() => {}, 60000);`;
    const child = spawn(process.execPath, ['-e', program], {
      stdio: ['ignore', 'inherit', 'inherit', 'pipe'],
    });
    await new Promise((resolve) => child.stdio[3].once('data', resolve));
    log({ descendant: child.pid });
  }
}
// Like the helper: gone right after the script, whatever is still on stdin.
process.exit(0);
