// SpeechRecognition.available() and install(): what the helper can tell about
// a language without recognising anything. Each language is asked of the
// helper itself: it is started with the tag and told to stop at once, which
// it does before capture starts (the microphone is never opened). A tag that
// it has no recogniser for ends with "language-not-supported", a recogniser
// that cannot be loaded with "service-not-allowed"; anything else means that
// the language is offered. The helper has no way to fetch a language, so
// install() can only say whether all are there already.
import { toRecognitionOptions } from './events.js';

// What a run that was stopped at once ends with when the language is not there.
const notOffered = ['language-not-supported', 'service-not-allowed', 'network'];

function offered(SpeechRecognition, tag, helperPath) {
  return new Promise((resolve) => {
    const recognition = new SpeechRecognition({ helperPath });
    recognition.lang = tag;
    let code = null;
    recognition.addEventListener('error', (event) => (code = event.error));
    recognition.addEventListener('end', () => resolve(!notOffered.includes(code)));
    recognition.start();
    recognition.stop();
  });
}

/**
 * "available" when the helper offers every tag of options.langs, else
 * "unavailable" (also for none). On macOS the helper cannot promise on-device
 * recognition, so processLocally true is "unavailable" there. The quality
 * asked for is not known to the helper and does not change the answer.
 */
export async function availability(options, SpeechRecognition) {
  const { langs: tags, processLocally, helperPath } = toRecognitionOptions(options);
  if (processLocally && process.platform === 'darwin') return 'unavailable';
  return (await allOffered(SpeechRecognition, tags, helperPath)) ? 'available' : 'unavailable';
}

/** install(): true when every tag is offered already (processLocally is not used), else false. */
export async function installed(options, SpeechRecognition) {
  const { langs: tags, helperPath } = toRecognitionOptions(options);
  return allOffered(SpeechRecognition, tags, helperPath);
}

// One language after the other: each check loads its recogniser.
async function allOffered(SpeechRecognition, tags, helperPath) {
  if (tags.length === 0) return false;
  for (const tag of tags) {
    if (!(await offered(SpeechRecognition, tag, helperPath))) return false;
  }
  return true;
}
